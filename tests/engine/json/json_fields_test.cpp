/*
 * Pins how structs convert to and from JSON through the field list each one declares. ToJson
 * writes the listed fields in order; FromJsonOverwrite reads text over an existing object and
 * reports failure through its result and an error string. A target must come out of a failed read
 * unchanged, which is checked by comparing its ToJson output before and after.
 */
#include "engine/json/json_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumora::engine {
namespace {

enum class Mode { None = 0, Face = 1, Plane = 2 };

struct Item {
  std::string address;
  bool unlocked = false;
  // One list serves both directions: the object type and the action applied to each field are
  // template parameters. A member left out of the list is neither written nor read.
  template <class Self, class F>
  static void JsonFields(Self& self, F& f) {
    f("address", self.address);
    f("unlocked", self.unlocked);
  }
};

struct Doc {
  int version = 0;
  float scale = 1.0f;
  Mode mode = Mode::None;
  std::vector<Item> items;
  std::vector<int> ids;
  template <class Self, class F>
  static void JsonFields(Self& self, F& f) {
    f("version", self.version);
    f("scale", self.scale);
    f("mode", self.mode);
    f("items", self.items);
    f("ids", self.ids);
  }
};

TEST(JsonFieldsTest, WritesKeysInFieldOrder) {
  Doc doc;
  doc.version = 3;
  doc.scale = 0.5f;
  // Enums are written as their number, so Plane comes out as 2.
  doc.mode = Mode::Plane;
  doc.items = {{"a", true}, {"b\"q", false}};
  EXPECT_EQ(ToJson(doc),
            R"({"version":3,"scale":0.5,"mode":2,"items":[{"address":"a","unlocked":true},)"
            R"({"address":"b\"q","unlocked":false}],"ids":[]})");
}

TEST(JsonFieldsTest, RoundTrips) {
  Doc doc;
  doc.version = -7;
  doc.scale = 2.25f;
  doc.mode = Mode::Face;
  doc.items = {{"x", true}};
  doc.ids = {1, 2, 3};
  Doc back;
  std::string error;
  ASSERT_TRUE(FromJsonOverwrite(ToJson(doc), back, error)) << error;
  EXPECT_EQ(ToJson(back), ToJson(doc));
}

TEST(JsonFieldsTest, AbsentKeysKeepValuesAndUnknownKeysAreIgnored) {
  Doc doc;
  doc.version = 9;
  doc.scale = 4.0f;
  doc.ids = {5};
  std::string error;
  ASSERT_TRUE(
      FromJsonOverwrite(R"({"items":[{"address":"only"}],"extra":{"deep":[1]}})", doc, error))
      << error;
  EXPECT_EQ(doc.version, 9);
  EXPECT_EQ(doc.scale, 4.0f);
  EXPECT_EQ(doc.ids, std::vector<int>{5});
  ASSERT_EQ(doc.items.size(), 1u);
  EXPECT_EQ(doc.items[0].address, "only");
  EXPECT_FALSE(doc.items[0].unlocked) << "new array elements start from their defaults";
}

TEST(JsonFieldsTest, WrongTypesFailWithAPathAndChangeNothing) {
  struct Case {
    const char* text;
    const char* path;
  };
  // Paths count array positions from 0. 99999999999 is a whole number but exceeds 2147483647, the
  // most a 32-bit int holds. In the items[1] row the first element is valid, so the row also
  // catches elements stored before the error was found.
  const Case cases[] = {
      {R"({"version":"3"})", "version: expected an integer"},
      {R"({"version":1.5})", "version: expected an integer"},
      {R"({"version":99999999999})", "version: expected an integer"},
      {R"({"scale":true})", "scale: expected a number"},
      {R"({"items":{}})", "items: expected an array"},
      {R"({"items":[{"address":"a"},{"unlocked":1}]})", "items[1].unlocked: expected a boolean"},
      {R"({"items":[7]})", "items[0]: expected an object"},
      {R"({"ids":[1,null]})", "ids[1]: expected an integer"},
      {R"([1,2])", "value: expected an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Doc doc;
    doc.version = 1;
    // These values differ from the defaults, so a reset would show up in the comparison as well as
    // a partial write.
    doc.items = {{"kept", true}};
    const std::string before = ToJson(doc);
    std::string error;
    EXPECT_FALSE(FromJsonOverwrite(c.text, doc, error));
    EXPECT_EQ(error, c.path);
    EXPECT_EQ(ToJson(doc), before);
  }
}

TEST(JsonFieldsTest, TextThatIsNotJsonFails) {
  Doc doc;
  std::string error;
  EXPECT_FALSE(FromJsonOverwrite("{\"version\":", doc, error));
  EXPECT_NE(error.find("parse"), std::string::npos) << error;
}

}  // namespace
}  // namespace lumora::engine
