/*
 * Feeds the same scene text to the streaming ScenePlan::Parse and to ScenePlan::Resolve on a
 * document parsed by nlohmann::json, then compares the two results. Both sides share one type
 * registry but have their own ResolveContext, so their errors stay apart. Where the text isn't
 * JSON there is no document to resolve, and a fixed message is expected instead. Otherwise the
 * errors must match first, and then the plans object by object.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/content/scene_plan.h"

namespace lumora::engine::testing {
namespace {

// Reading a scene file's text streams it; the result must be what checking the whole parsed
// document gives, message for message, including which problem wins when there are several.
struct SceneText {
  // The description turns into the test's name, and the text goes to both readers unchanged.
  const char* what;
  const char* text;
};

// Many rows hold two problems, or a problem that later text cancels, since that is where a
// streaming reader could differ. In "structure wins over fields" the bad count comes first in the
// text and the repeated id 1 later, so reporting the first problem met would be wrong. In "objects
// twice, last wins" the unknown "colour" belongs to a list that the second one replaces, so its
// error has to be dropped.
constexpr SceneText kSceneTexts[] = {
    {"empty", R"({"objects": []})"},
    {"tree with fields",
     R"({"objects": [{"id": 1, "name": "Root", "transform": {"position": [1, 2, 3]}},
        {"id": 2, "name": "Child", "parent": 1, "active": false, "components": [
          {"type": "Probe", "enabled": false, "fields": {"numbers": [1, 2], "count": 3,
           "range": {"min": 1, "max": 2}, "peer": {"component": [1, "Probe"]}}}]},
        {"id": 3, "parent": 2, "components": [{"type": "Probe"}, {"type": "SubProbe"}]}]})"},
    {"forward references",
     R"({"objects": [{"id": 1, "parent": 2, "components": [{"type": "Probe",
        "fields": {"target": {"object": 2}}}]}, {"id": 2, "components": [{"type": "Probe"}]}]})"},
    {"not JSON after a broken object", R"({"objects": [{"id": 1, "colour": 3}], )"},
    {"not JSON inside fields", R"({"objects": [{"id": 1, "components": [{"fields": {]}]})"},
    {"top member wins over an object", R"({"objects": [{"colour": 1}], "extra": 1})"},
    {"first broken object wins", R"({"objects": [{"id": 1, "colour": 1}, {"id": "x"}]})"},
    {"structure wins over fields",
     R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"count": "x"}}]},
        {"id": 1}]})"},
    {"nested list in a field",
     R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"numbers": [[1], 2]}}]}]})"},
    {"bad enabled", R"({"objects": [{"id": 1, "components": [{"type": "Probe", "enabled": 1}]}]})"},
    {"objects not a list", R"({"objects": 3})"},
    {"no objects", R"({"name": "x"})"},
    {"not an object", R"([{"id": 1}])"},
    {"objects twice, last wins",
     R"({"objects": [{"id": 1, "colour": 1}], "objects": [{"id": 2}]})"},
    {"objects list then a value", R"({"objects": [{"id": 1}], "objects": 5})"},
    {"repeated member, last wins", R"({"objects": [{"id": 1, "name": "a", "name": "b"}]})"},
    {"nested children and paths",
     R"({"objects": [{"name": "Root", "children": [{"name": "A", "components": [{"type": "Probe",
        "fields": {"target": {"path": "../B"}}}]}, {"id": 4, "name": "B", "children": [{}]}]},
        {"name": "Flat", "parent": 4}]})"},
    {"broken nested object after good ones",
     R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C"}, {"name": "D",
        "colour": 1}]}]})"},
    {"instance without its template",
     R"({"objects": [{"name": "A"}, {"name": "I", "template": "t", "overrides": {".": {}}}]})"},
    {"repeated field, last wins",
     R"({"objects": [{"id": 1, "components": [{"type": "Probe",
        "fields": {"count": "x", "count": 2}}]}]})"},
};

class SceneTextReaderTest : public ::testing::TestWithParam<SceneText> {
 protected:
  std::shared_ptr<TypeRegistry> registry = TestRegistry();
};

TEST_P(SceneTextReaderTest, GivesWhatTheParsedDocumentGives) {
  const std::string text = GetParam().text;
  ResolveContext streamed(*registry, nullptr, nullptr);
  const auto plan = ScenePlan::Parse(text, streamed);

  // With exceptions turned off, broken text gives a discarded value instead of a throw.
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    EXPECT_FALSE(plan);
    EXPECT_EQ(streamed.error(), "$: not valid JSON");
    return;
  }
  ResolveContext whole(*registry, nullptr, nullptr);
  const auto expected = ScenePlan::Resolve(doc, whole);
  // Compared before the plans, so a mismatch shows both messages even when one side succeeded.
  EXPECT_EQ(streamed.error(), whole.error());
  // This has to stop the test on a mismatch, because both plans are dereferenced below.
  ASSERT_EQ(static_cast<bool>(plan), static_cast<bool>(expected));
  if (!plan) {
    EXPECT_TRUE(streamed.failed());
    return;
  }
  ASSERT_EQ(plan->objects().size(), expected->objects().size());
  EXPECT_EQ(plan->roots(), expected->roots());
  for (std::size_t i = 0; i < plan->objects().size(); ++i) {
    const auto& a = plan->objects()[i];
    const auto& b = expected->objects()[i];
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.parent, b.parent);
    EXPECT_EQ(a.active, b.active);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.children, b.children);
    ASSERT_EQ(a.components.size(), b.components.size());
    for (std::size_t k = 0; k < a.components.size(); ++k) {
      EXPECT_EQ(a.components[k].type, b.components[k].type);
      EXPECT_EQ(a.components[k].enabled, b.components[k].enabled);
      // The fields are compared by number: a field written twice has to count once on both sides.
      EXPECT_EQ(a.components[k].fields.size(), b.components[k].fields.size());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneTextReaderTest, ::testing::ValuesIn(kSceneTexts),
                         [](const auto& info) {
                           std::string name;
                           for (char c : std::string(info.param.what)) {
                             // Other characters are dropped, so "objects twice, last wins" becomes
                             // "objectstwicelastwins". Two descriptions that differ in punctuation
                             // alone would collide.
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

}  // namespace
}  // namespace lumora::engine::testing
