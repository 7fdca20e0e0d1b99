/*
 * Parses text into a JsonDocument and walks it through JsonNode handles by key and by position.
 * Lookups chain without checks: a step that fails gives a node that does not exist, and further
 * steps from it give the same. The optional readers, String and Integer, reveal a mismatch as
 * nullopt, while the As readers fall back to an empty value.
 */
#include "engine/json/json_node.h"

#include <gtest/gtest.h>

#include <string>

namespace lumora::engine {
namespace {

TEST(JsonNodeTest, ReadsValuesByKeyAndPosition) {
  const auto doc = JsonDocument::Parse(
      R"({"action":"start","n":42,"big":9007199254740993,"f":1.5,"ok":true,
          "list":["a",{"b":[1,2]}],"nested":{"x":{"y":"z"}}})");
  ASSERT_TRUE(doc.ok()) << doc.error();
  const JsonNode root = doc.root();
  EXPECT_EQ(root["action"].String(), "start");
  EXPECT_EQ(root["n"].AsInt(), 42);
  // This number is 2 to the power 53, plus 1, which a double cannot hold: going through one would
  // give 9007199254740992. Integer() has to keep all 64 bits.
  EXPECT_EQ(root["big"].Integer(), 9007199254740993LL);
  EXPECT_EQ(root["big"].AsInt(), 0) << "out of int range reads as 0";
  EXPECT_DOUBLE_EQ(root["f"].AsDouble(), 1.5);
  EXPECT_TRUE(root["ok"].AsBool());
  EXPECT_EQ(root["list"].size(), 2u);
  EXPECT_EQ(root["list"].At(0).AsString(), "a");
  EXPECT_EQ(root["list"].At(1)["b"].At(1).AsInt(), 2);
  EXPECT_EQ(root["nested"]["x"]["y"].AsString(), "z");
  EXPECT_EQ(root.Keys().front(), "action") << "members keep document order";
}

// Probing anything that is not there, or is something else, never throws and reads as the
// empty value of the type asked for.
TEST(JsonNodeTest, MissingAndMistypedValuesReadAsEmpty) {
  const auto doc = JsonDocument::Parse(R"({"s":"text","n":3,"f":2.5,"a":[1],"null":null})");
  ASSERT_TRUE(doc.ok());
  const JsonNode root = doc.root();
  struct Probe {
    const char* what;
    JsonNode node;
  };
  // The rows fail in different ways, by absence, by wrong container type and by range, yet must be
  // indistinguishable to the caller.
  const Probe probes[] = {
      {"missing key", root["nope"]},
      {"key of a string", root["s"]["x"]},
      {"key of an array", root["a"]["x"]},
      {"index past the end", root["a"].At(5)},
      {"index of an object", root.At(0)},
      {"deep chain through missing", root["nope"]["deeper"].At(3)["x"]},
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(p.what);
    EXPECT_FALSE(p.node.exists());
    EXPECT_TRUE(p.node.IsNull());
    EXPECT_EQ(p.node.String(), std::nullopt);
    EXPECT_EQ(p.node.AsString(), "");
    EXPECT_EQ(p.node.AsInt(), 0);
    EXPECT_EQ(p.node.size(), 0u);
    EXPECT_EQ(p.node.Dump(), "null");
  }
  // A null written in the text exists, unlike a missing key, although IsNull() is true for both.
  // Only exists() tells them apart here.
  EXPECT_TRUE(root["null"].exists());
  EXPECT_TRUE(root["null"].IsNull());
  EXPECT_EQ(root["n"].String(), std::nullopt) << "a number is not a string";
  EXPECT_EQ(root["s"].AsInt(), 0) << "a string is not a number";
  EXPECT_EQ(root["f"].Integer(), std::nullopt) << "a fraction is not an integer";
  EXPECT_FALSE(root["n"].AsBool());
}

TEST(JsonNodeTest, BadTextGivesAnErrorAndANullRoot) {
  // Besides cut-off text, the list has a string holding the byte 0xFF, which is not valid UTF-8,
  // and a complete object followed by extra text.
  const char* texts[] = {"", "{", "not json", R"({"a":})", "[1,2", "\"\xff\"", "{} trailing"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const auto doc = JsonDocument::Parse(text);
    EXPECT_FALSE(doc.ok());
    EXPECT_FALSE(doc.error().empty());
    EXPECT_FALSE(doc.root().exists());
    EXPECT_EQ(doc.root()["action"].AsString(), "");
  }
}

TEST(JsonNodeTest, RefusesAbsurdNesting) {
  // Nesting this deep could exhaust the stack of a recursive parser, so it has to be refused,
  // while 100 levels must still pass.
  std::string deep(100000, '[');
  EXPECT_FALSE(JsonDocument::Parse(deep).ok());
  std::string fine = std::string(100, '[') + std::string(100, ']');
  EXPECT_TRUE(JsonDocument::Parse(fine).ok());
}

TEST(JsonNodeTest, NodesOutliveTheirDocument) {
  JsonNode kept;
  {
    const auto doc = JsonDocument::Parse(R"({"k":{"v":"still here"}})");
    // The document is destroyed at the end of this block, so the node itself has to keep the data
    // it reads alive.
    kept = doc.root()["k"];
  }
  EXPECT_EQ(kept["v"].AsString(), "still here");
}

}  // namespace
}  // namespace lumora::engine
