/*
 * Checks how a catalog's JSON is parsed, refused and walked. Small helpers join JSON fragments
 * into bundles, entries and long dependency chains, and the tests compare the resolved bundle
 * order or the exact error text. Limits and cycle checks belong to parsing; a catalog built in
 * code skips them, so the walk over dependencies is tested separately on cyclic and very deep
 * graphs. Path, URL and SHA-256 helpers are covered at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/catalog/catalog_file.h"
#include "platform/crypto/sha256.h"

namespace lumora::platform {
namespace {

using ::testing::ElementsAre;

// Has the form of a SHA-256, 64 lower-case hex digits, which is enough here because no bundle
// bytes are hashed against it.
const std::string kHash(64, 'a');

// Takes the contents of both lists as raw JSON. With both empty the text is 27 bytes, the count
// the size-limit test expects.
std::string Catalog(const std::string& bundles, const std::string& entries) {
  return R"({"bundles":[)" + bundles + R"(],"entries":[)" + entries + "]}";
}

// deps is JSON text, quotes and commas included, not a plain id.
std::string Bundle(const std::string& id, const std::string& deps = "") {
  return R"({"id":")" + id + R"(","url":")" + id + R"(.bundle","size":10,"sha256":")" + kHash +
         R"(","dependencies":[)" + deps + "]}";
}

// The guid is the address with "g-" in front, so "Japan" is also found as "g-Japan".
std::string Entry(const std::string& address, const std::string& bundle,
                  const std::string& labels = "") {
  return R"({"address":")" + address + R"(","guid":"g-)" + address +
         R"(","type":"scene","bundle":")" + bundle + R"(","path":"scenes/)" + address +
         R"(.json","labels":[)" + labels + "]}";
}

std::vector<std::string> Ids(const std::vector<const CatalogBundle*>& bundles) {
  std::vector<std::string> out;
  for (auto* b : bundles) out.push_back(b->id);
  return out;
}

TEST(CatalogFileTest, KeysResolveByAddressGuidOrLabelWithDependenciesFirst) {
  std::string error;
  auto catalog = CatalogFile::Parse(
      Catalog(Bundle("shared") + "," + Bundle("fonts") + "," +
                  Bundle("nigeria", R"("shared","fonts")") + "," + Bundle("japan", R"("shared")"),
              Entry("Nigeria", "nigeria", R"("experience")") + "," +
                  Entry("Japan", "japan", R"("experience")")),
      error);
  ASSERT_TRUE(catalog) << error;
  EXPECT_THAT(Ids(catalog->BundlesFor("Nigeria")), ElementsAre("shared", "fonts", "nigeria"));
  EXPECT_THAT(Ids(catalog->BundlesFor("g-Japan")), ElementsAre("shared", "japan"));
  // Two entries carry the label. japan also needs shared, but that was already listed for nigeria
  // and is not repeated.
  EXPECT_THAT(Ids(catalog->BundlesFor("experience")),
              ElementsAre("shared", "fonts", "nigeria", "japan"));
  EXPECT_TRUE(catalog->BundlesFor("unknown").empty());
  EXPECT_TRUE(catalog->BundlesFor("").empty());

  auto again = CatalogFile::Parse(catalog->ToJson(), error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->ToJson(), catalog->ToJson());
}

TEST(CatalogFileTest, BrokenCatalogsAreRejectedWithTheReason) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Positions in the messages count from 0. The doubled entry repeats both address and guid, and
  // the address is the one reported.
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"[]", "not a JSON object"},
      {R"({"entries":[]})", "bundles: missing or not a list"},
      {Catalog(R"({"id":"a","url":"a","sha256":")" + kHash + R"("})", ""),
       "bundles[0].size: missing or not an integer"},
      {Catalog(R"({"id":"a","url":"a","size":1,"sha256":"XYZ"})", ""),
       "bundles[0].sha256: not 64 lower-case hex digits"},
      {Catalog(Bundle("a") + "," + Bundle("a"), ""), "bundles[1].id: duplicate 'a'"},
      {Catalog(Bundle("a", R"("ghost")"), ""), "bundles[0].dependencies: unknown bundle 'ghost'"},
      {Catalog(Bundle("a"), Entry("x", "b")), "entries[0].bundle: unknown bundle 'b'"},
      {Catalog(Bundle("a"), Entry("x", "a") + "," + Entry("x", "a")),
       "entries[1].address: duplicate 'x'"},
      {Catalog(Bundle("a"),
               R"({"address":"x","type":"scene","bundle":"a","path":"../../etc/passwd"})"),
       "entries[0].path: not a safe relative path"},
      {Catalog(Bundle("a"), R"({"address":"x","type":7,"bundle":"a","path":"p"})"),
       "entries[0].type: not a string"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(CatalogFile::Parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// A chain of `n` bundles, b0 depending on b1 ... on b(n-1), with one entry in b0.
std::string Chain(std::size_t n) {
  std::string bundles;
  for (std::size_t i = 0; i < n; ++i) {
    if (i) bundles += ",";
    // Chain(3) gives b0 to b1 to b2; the last has no dependency, so there is no cycle and only the
    // length is tested.
    bundles += Bundle("b" + std::to_string(i),
                      i + 1 < n ? "\"b" + std::to_string(i + 1) + "\"" : std::string());
  }
  return Catalog(bundles, Entry("top", "b0"));
}

TEST(CatalogFileTest, DependencyGraphsAreBoundedAndAcyclic) {
  struct Case {
    std::string text;
    CatalogLimits limits;
    std::string error;  // empty: accepted
  };
  CatalogLimits small;
  small.maxBundles = 2;
  small.maxEntries = 1;
  // A cycle is reported at the bundle that closes it: from a the walk goes to b and then c, and c,
  // at index 2, points back to a. With the default limits a chain of 64 bundles is still accepted
  // and one of 65 is not.
  const Case cases[] = {
      {Catalog(Bundle("a", R"("a")"), ""),
       {},
       "bundles[0].dependencies: 'a' depends on itself through 'a'"},
      {Catalog(Bundle("a", R"("b")") + "," + Bundle("b", R"("c")") + "," + Bundle("c", R"("a")"),
               ""),
       {},
       "bundles[2].dependencies: 'c' depends on itself through 'a'"},
      // A diamond is no cycle.
      {Catalog(Bundle("a", R"("b","c")") + "," + Bundle("b", R"("d")") + "," +
                   Bundle("c", R"("d")") + "," + Bundle("d"),
               ""),
       {},
       ""},
      {Chain(64), {}, ""},
      {Chain(65), {}, "bundles[0].dependencies: a chain of more than 64 bundles"},
      {Catalog(Bundle("a") + "," + Bundle("b") + "," + Bundle("c"), ""), small,
       "catalog is too large: 3 bundles and 0 entries, the limits are 2 and 1"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto catalog = CatalogFile::Parse(c.text, error, c.limits);
    EXPECT_EQ(catalog.has_value(), c.error.empty()) << c.text.substr(0, 200);
    EXPECT_EQ(error, c.error) << c.text.substr(0, 200);
  }

  CatalogLimits tiny;
  tiny.maxBytes = 10;
  std::string error;
  EXPECT_FALSE(CatalogFile::Parse(Catalog("", ""), error, tiny));
  EXPECT_EQ(error, "catalog is too large: 27 bytes, the limit is 10");
}

TEST(CatalogFileTest, AHundredThousandLinkChainIsRefusedAndWalkedWithoutRecursion) {
  const std::string chain = Chain(100000);
  CatalogLimits limits;
  // Raised above 100,000 so that the bundle count does not refuse the text before the chain length
  // can.
  limits.maxBundles = 200000;
  std::string error;
  EXPECT_FALSE(CatalogFile::Parse(chain, error, limits));
  EXPECT_EQ(error, "bundles[0].dependencies: a chain of more than 64 bundles");

  // Without the bound (a catalog built in code is not checked), the walk still needs no stack.
  CatalogFile built;
  // The last bundle, i = 99999, depends on b0, which closes the loop; the walk goes through all
  // the others before it meets b0 again.
  for (int i = 0; i < 100000; ++i) {
    built.AddBundle({"b" + std::to_string(i),
                     "b.bundle",
                     1,
                     kHash,
                     {i + 1 < 100000 ? "b" + std::to_string(i + 1) : std::string("b0")}});
  }
  built.AddEntry({"top", "", "scene", "b0", "x.json", {}});
  const auto bundles = built.BundlesFor("top");
  ASSERT_EQ(bundles.size(), 100000u);
  // Deepest first: b0 is the entry's own bundle, so it comes after everything it needs.
  EXPECT_EQ(bundles.front()->id, "b99999");
  EXPECT_EQ(bundles.back()->id, "b0");

  // The chain ends in a cycle back to b0: it still ends, each bundle listed once.
  CatalogFile pair;
  // The walk starts at a, goes to b and finds a already begun, so b is listed first. The entry has
  // its label twice but must resolve once.
  pair.AddBundle({"a", "a.bundle", 1, kHash, {"b"}});
  pair.AddBundle({"b", "b.bundle", 1, kHash, {"a"}});
  pair.AddEntry({"x", "", "scene", "a", "x.json", {"l", "l"}});
  EXPECT_THAT(Ids(pair.BundlesFor("x")), ElementsAre("b", "a"));
  EXPECT_EQ(pair.Resolve("l").size(), 1u);
}

TEST(CatalogFileTest, SafePathsAndUrlResolution) {
  for (const char* ok : {"a", "scenes/x.json", "a/b/c.png"})
    EXPECT_TRUE(IsSafeRelativePath(ok)) << ok;
  // Refused are absolute paths, "." and ".." segments, empty segments including one after a
  // trailing slash, backslashes, and a newline.
  for (const char* bad : {"", "/etc/passwd", "a/../b", "..", "./a", "a//b", "a\\b", "a/", "a\nb"}) {
    EXPECT_FALSE(IsSafeRelativePath(bad)) << bad;
  }
  // A relative URL replaces the last segment of the base, here catalog.json; one with its own
  // scheme is kept as it is.
  EXPECT_EQ(ResolveUrl("http://h:1/remote/catalog.json", "bundles/a.bundle"),
            "http://h:1/remote/bundles/a.bundle");
  EXPECT_EQ(ResolveUrl("http://h/remote/catalog.json", "https://cdn/x.bundle"),
            "https://cdn/x.bundle");
  EXPECT_EQ(ResolveUrl("file:///srv/c/catalog.json", "b.bundle"), "file:///srv/c/b.bundle");
}

TEST(Sha256Test, KnownDigest) {
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(IsSha256Hex(Sha256Hex("")));
  // The length is right and A is a hex digit, but upper case is refused.
  EXPECT_FALSE(IsSha256Hex(std::string(64, 'A')));
}

}  // namespace
}  // namespace lumora::platform
