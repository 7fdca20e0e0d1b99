/*
 * Checks the bundle container and the on-disk cache that holds such bundles. The container tests
 * write a map of files to one byte string and parse it back, then feed the parser damaged bytes
 * and compare the exact error text. The cache tests share a fixture that gives each test its own
 * temporary directory and builds catalog records whose size and hash come from the bytes under
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/catalog/bundle_cache.h"
#include "platform/catalog/bundle_file.h"
#include "platform/crypto/sha256.h"

namespace lumora::platform {
namespace {

namespace fs = std::filesystem;

TEST(BundleFileTest, RoundTripIsDeterministic) {
  // The PNG entry passes its length of 6 so that the bytes from the embedded zero on are kept. The
  // entry with no bytes must read back as a present file, unlike a path the bundle does not hold.
  const std::map<std::string, std::string> files = {{"scenes/a.json", R"({"objects":[]})"},
                                                    {"media/b.png", std::string("\x89PNG\0\1", 6)},
                                                    {"empty", ""}};
  const std::string bytes = BundleFile::Write(files);
  EXPECT_EQ(bytes, BundleFile::Write(files));
  std::string error;
  auto bundle = BundleFile::Parse(bytes, error);
  ASSERT_TRUE(bundle) << error;
  for (const auto& [path, data] : files) EXPECT_EQ(*bundle->Read(path), data) << path;
  EXPECT_FALSE(bundle->Read("missing"));
}

TEST(BundleFileTest, DamagedBundlesAreRejected) {
  const std::string good = BundleFile::Write({{"a", "hello"}});
  // Builds a bundle whose length field matches the table, low byte first, so that only the table's
  // own content is at fault: "{nope" gets 5, 0, 0, 0.
  auto withTable = [](const std::string& table, const std::string& data) {
    std::string out(BundleFile::kMagic);
    const auto n = static_cast<std::uint32_t>(table.size());
    for (int s = 0; s < 32; s += 8) out.push_back(static_cast<char>((n >> s) & 0xff));
    return out + table + data;
  };
  // The huge offset is the largest 64-bit value: adding size 2 wraps round to 1, which would seem
  // to fit the two data bytes, so a plain sum would let it through.
  const std::pair<std::string, std::string> cases[] = {
      {"", "not a bundle (bad header)"},
      {"NOTABNDL\0\0\0\0", "not a bundle (bad header)"},
      {good.substr(0, 14), "table of contents runs past the end"},
      {good.substr(0, good.size() - 1), "file 'a' runs past the end of the bundle"},
      {withTable("{nope", ""), "table of contents is not valid"},
      {withTable(R"({"files":[{"path":"../x","offset":0,"size":0}]})", ""),
       "file path '../x' is not a safe relative path"},
      {withTable(R"({"files":[{"path":"x","offset":18446744073709551615,"size":2}]})", "ab"),
       "file 'x' runs past the end of the bundle"},
      {withTable(R"({"files":[{"path":"x","offset":0,"size":1},{"path":"x","offset":1,"size":1}]})",
                 "ab"),
       "file 'x' appears twice"},
  };
  for (const auto& [bytes, expected] : cases) {
    std::string error;
    EXPECT_FALSE(BundleFile::Parse(bytes, error));
    EXPECT_EQ(error, expected);
  }
}

class BundleCacheTest : public ::testing::Test {
 protected:
  // The process id and test name keep runs side by side out of each other's files, and leftovers
  // are cleared first.
  BundleCacheTest()
      : dir(fs::temp_directory_path() /
            ("lumora-cache-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir);
  }
  ~BundleCacheTest() override { fs::remove_all(dir); }

  CatalogBundle Describe(const std::string& bytes) {
    return {"b", "b.bundle", static_cast<std::int64_t>(bytes.size()), Sha256Hex(bytes), {}};
  }

  fs::path dir;
};

TEST_F(BundleCacheTest, StoresOnlyVerifiedBytesUnderTheirHash) {
  BundleCache cache(dir);
  const std::string bytes = "bundle bytes";
  const CatalogBundle bundle = Describe(bytes);
  std::string error;
  EXPECT_FALSE(cache.IsCached(bundle));
  EXPECT_FALSE(cache.Store(bundle, "bundle byte", error));
  EXPECT_EQ(error, "bundle 'b' has 11 bytes, the catalog says 12");
  // This has the 12 bytes the catalog record asks for, so the size check passes and the hash has
  // to refuse it.
  EXPECT_FALSE(cache.Store(bundle, "bundle bytez", error));
  EXPECT_EQ(error, "bundle 'b' does not match its SHA-256");
  EXPECT_FALSE(cache.IsCached(bundle));
  ASSERT_TRUE(cache.Store(bundle, bytes, error)) << error;
  EXPECT_TRUE(cache.IsCached(bundle));
  EXPECT_EQ(*cache.Read(bundle), bytes);
  EXPECT_TRUE(fs::exists(dir / (bundle.sha256 + ".bundle")));
  std::size_t files = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST_F(BundleCacheTest, ATamperedFileIsDeletedAndNoLongerCounts) {
  const std::string bytes = "bundle bytes";
  const CatalogBundle bundle = Describe(bytes);
  std::string error;
  {
    BundleCache cache(dir);
    ASSERT_TRUE(cache.Store(bundle, bytes, error));
  }
  // The replacement also has 12 bytes, so only hashing can tell it from the stored file.
  std::ofstream(dir / (bundle.sha256 + ".bundle"), std::ios::binary) << "bundle bytez";
  BundleCache fresh(dir);  // a new run checks the file again
  EXPECT_FALSE(fresh.IsCached(bundle));
  EXPECT_FALSE(fs::exists(dir / (bundle.sha256 + ".bundle")));
}

TEST_F(BundleCacheTest, ClearRemovesEverything) {
  BundleCache cache(dir);
  const CatalogBundle bundle = Describe("x");
  std::string error;
  ASSERT_TRUE(cache.Store(bundle, "x", error));
  cache.Clear();
  EXPECT_FALSE(cache.IsCached(bundle));
}

}  // namespace
}  // namespace lumora::platform
