/*
 * Checks that the different ways of writing an object tree in a scene file, flat with parent ids,
 * nested, mixed or as a template instance, load to the same objects, and that references by path
 * resolve from the object that holds them. Parameterized tests write one scene per table row,
 * mount it, load it and compare either a one-line dump of the tree or the name of the referred
 * object. Failing rows compare the whole error message with its location. Files have to be written
 * before Mount, and Mount comes before Load.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "content_fixture.h"

namespace lumora::engine::testing {
namespace {

// The loaded tree in one line: name ("!" when inactive), each Probe as (count, ->target's
// name, ~peer's object name), then the children in order.
std::string Tree(const SceneObject& o) {
  std::string out = o.name() + (o.activeSelf() ? "" : "!");
  for (const auto& c : o.components()) {
    // The cast also accepts types derived from Probe, which are then printed as "Probe"; other
    // components are skipped.
    const auto* p = dynamic_cast<const Probe*>(c.get());
    if (!p) continue;
    out += " Probe(" + std::to_string(p->count);
    if (p->target) out += "->" + p->target->name();
    if (p->peer) out += "~" + p->peer->sceneObject().name();
    out += ")";
  }
  if (o.childCount() == 0) return out;
  out += " [";
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    out += (i ? ", " : "") + Tree(*o.GetChild(i));
  }
  return out + "]";
}

// Root objects are joined with " | " in scene order, so the string also shows which objects have
// no parent.
std::string Tree(const Scene& scene) {
  std::string out;
  for (const SceneObject* root : scene.GetRootObjects())
    out += (out.empty() ? "" : " | ") + Tree(*root);
  return out;
}

// Button has no peer here, because its peer is Root, which lies outside the template. The scene
// that uses the template adds it with an override, and Button's count of 1 must survive that.
constexpr const char* kPanelTemplate = R"({"address": "templates/panel", "objects": [
  {"name": "Panel", "active": false, "components": [{"type": "Probe", "fields": {"count": 2,
     "target": {"path": "Button"}}}],
   "children": [{"name": "Button", "components": [{"type": "Probe", "fields": {"count": 1}}]}]}]})";

// The description becomes the test's name, so it has to stay unique once its punctuation and
// spaces are replaced.
struct SameTree {
  const char* what;
  const char* text;
};

// One tree, written out in every way a file may hold it.
constexpr SameTree kSameTrees[] = {
    {"flat with ids",
     R"({"objects": [
       {"id": 1, "name": "Root", "components": [{"type": "Probe"}]},
       {"id": 2, "name": "Panel", "parent": 1, "active": false,
        "components": [{"type": "Probe", "fields": {"count": 2, "target": {"object": 3}}}]},
       {"id": 3, "name": "Button", "parent": 2,
        "components": [{"type": "Probe", "fields": {"count": 1, "peer": {"component": [1, "Probe"]}}}]},
       {"name": "Footer", "parent": 1},
       {"name": "Other"}]})"},
    {"flat, children before their parents",
     R"({"objects": [
       {"id": 3, "name": "Button", "parent": 2,
        "components": [{"type": "Probe", "fields": {"count": 1, "peer": {"component": [1, "Probe"]}}}]},
       {"id": 2, "name": "Panel", "parent": 1, "active": false,
        "components": [{"type": "Probe", "fields": {"count": 2, "target": {"object": 3}}}]},
       {"name": "Footer", "parent": 1},
       {"id": 1, "name": "Root", "components": [{"type": "Probe"}]},
       {"name": "Other"}]})"},
    {"nested with paths",
     R"({"objects": [
       {"name": "Root", "components": [{"type": "Probe"}], "children": [
         {"name": "Panel", "active": false,
          "components": [{"type": "Probe", "fields": {"count": 2, "target": {"path": "Button"}}}],
          "children": [{"name": "Button", "components": [{"type": "Probe",
            "fields": {"count": 1, "peer": {"path": "/Root", "component": "Probe"}}}]}]},
         {"name": "Footer"}]},
       {"name": "Other"}]})"},
    {"mixed",
     R"({"objects": [
       {"id": 1, "name": "Root", "components": [{"type": "Probe"}], "children": [
         {"id": 2, "name": "Panel", "active": false,
          "components": [{"type": "Probe", "fields": {"count": 2, "target": {"object": 3}}}]}]},
       {"id": 3, "name": "Button", "parent": 2, "components": [{"type": "Probe",
          "fields": {"count": 1, "peer": {"path": "../..", "component": "Probe"}}}]},
       {"name": "Footer", "parent": 1},
       {"name": "Other"}]})"},
    {"instance of a template",
     R"({"objects": [
       {"name": "Root", "components": [{"type": "Probe"}], "children": [
         {"template": "templates/panel", "overrides": {"Button": {"components": [{"type": "Probe",
            "fields": {"peer": {"path": "../..", "component": "Probe"}}}]}}},
         {"name": "Footer"}]},
       {"name": "Other"}]})"},
};

class SameTreeTest : public ContentTest, public ::testing::WithParamInterface<SameTree> {};

TEST_P(SameTreeTest, LoadsToTheSameTree) {
  // The template is written for every row, though just the last one uses it.
  Write("templates/panel.template.json", kPanelTemplate);
  Write("scenes/Tree.scene.json", GetParam().text);
  Mount();
  auto op = Load("scenes/Tree");
  ASSERT_TRUE(op->succeeded()) << op->error();
  // Root sets no fields, so its count is 0. Panel is inactive and targets its child Button, and
  // Button's peer is the Probe on Root, two levels up, which is what "../.." means in the rows
  // that use it.
  EXPECT_EQ(Tree(*world.GetSceneByPath("scenes/Tree")),
            "Root Probe(0) [Panel! Probe(2->Button) [Button Probe(1~Root)], Footer] | Other");
}

INSTANTIATE_TEST_SUITE_P(Cases, SameTreeTest, ::testing::ValuesIn(kSameTrees),
                         [](const auto& info) {
                           std::string name;
                           for (char c : std::string(info.param.what)) {
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so "flat with ids" becomes "flat_with_ids". The cast is needed
                             // because isalnum is undefined for negative char values.
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

// A reference by path from the Probe on Root/A, which resolves to `target` or fails with
// `error`.
struct PathCase {
  // The field decides what a reference may lead to: "target" takes an object and "peer" a
  // component, so a peer path also has to name a component type.
  const char* field;
  const char* reference;
  const char* target;  // the referred object's name
  const char* error;   // after "...fields.<field>: "
};

// From A, ".." is Root and "../.." is the top of the document. The top is not an object, so ending
// there fails, but going down again as in "../../Other" works. One more ".." leaves the document.
// A leading "/" starts at the top. The two Twins matter when a path names them; the other rows
// load with both present.
constexpr PathCase kPathCases[] = {
    {"target", R"({"path": "B"})", "B", nullptr},
    {"target", R"({"path": "."})", "A", nullptr},
    {"target", R"({"path": "./B/./C"})", "C", nullptr},
    {"target", R"({"path": ".."})", "Root", nullptr},
    {"target", R"({"path": "/Other"})", "Other", nullptr},
    {"target", R"({"path": "../../Other"})", "Other", nullptr},
    {"target", R"({"path": "/Root/A/B"})", "B", nullptr},
    {"target", R"({"path": "../Named \"Twice\"/Deep"})", "Deep", nullptr},
    {"peer", R"({"path": "B", "component": "Probe"})", "B", nullptr},
    {"peer", R"({"path": "B", "component": "SubProbe"})", "B", nullptr},
    {"target", R"({"path": "D"})", nullptr, "path 'D': 'A' has no child 'D'"},
    {"target", R"({"path": "/Nope"})", nullptr, "path '/Nope': the document has no child 'Nope'"},
    {"target", R"({"path": "../Twin"})", nullptr,
     "path '../Twin': 2 children of 'Root' are named 'Twin'"},
    {"target", R"({"path": "../../.."})", nullptr,
     "path '../../..': '..' leads out of the document"},
    {"target", R"({"path": "../.."})", nullptr, "path '../..': the path leads to no object"},
    {"target", R"({"path": "B/"})", nullptr, "path 'B/': an empty name"},
    {"target", R"({"path": ""})", nullptr, "path '': an empty path"},
    {"target", R"({"path": 3})", nullptr, "an object path is a string of names"},
    {"target", R"({"path": "B", "object": 1})", nullptr,
     "a path reference is {\"path\": \"names\"} with an optional \"component\""},
    {"peer", R"({"path": "B"})", nullptr, "expected a reference to the field's type"},
    {"peer", R"({"path": "B/C", "component": "Probe"})", nullptr,
     "object at 'B/C' has no component 'Probe'"},
    {"peer", R"({"path": "B", "component": 1})", nullptr,
     "the \"component\" of a path reference is a type name"},
};

class PathReferenceTest : public ContentTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathReferenceTest, ResolvesFromTheReferringObject) {
  const PathCase& c = GetParam();
  // The row's field and reference are pasted into A's Probe, so every path starts at A. The object
  // named with quotes shows that a name is compared after JSON unescaping.
  Write("scenes/Paths.scene.json", std::string(R"({"objects": [
    {"name": "Root", "children": [
      {"name": "A", "components": [{"type": "Probe", "fields": {")") +
                                       c.field + R"(": )" + c.reference + R"(}}], "children": [
        {"name": "B", "components": [{"type": "SubProbe"}], "children": [{"name": "C"}]}]},
      {"name": "Twin"}, {"name": "Twin"},
      {"name": "Named \"Twice\"", "children": [{"name": "Deep"}]}]},
    {"name": "Other"}]})");
  Mount();
  auto op = Load("scenes/Paths");
  if (c.error) {
    // None of these objects has an id, so the location names them by name. The row with path "D"
    // gives $.objects[name="Root"].children[name="A"].components[0].fields.target, followed by its
    // own message.
    EXPECT_EQ(op->error(), std::string("scenes/Paths.scene.json: $.objects[name=\"Root\"]") +
                               ".children[name=\"A\"].components[0].fields." + c.field + ": " +
                               c.error);
    return;
  }
  ASSERT_TRUE(op->succeeded()) << op->error();
  const auto* probe = world.FindObject("A")->GetComponent<Probe>();
  // A peer is a component, so its owner's name is compared; a target is already the object.
  const SceneObject* got =
      std::string(c.field) == "peer" ? &probe->peer->sceneObject() : probe->target.Get();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->name(), c.target);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathReferenceTest, ::testing::ValuesIn(kPathCases));

// Paths in a call, both the target's and those in its arguments, start at the object that holds
// the call. The argument "." is therefore Menu and not the called Item, which is why "Follow Menu"
// is recorded.
TEST_F(ContentTest, CallsAndTheirArgumentsFindTheirTargetsByPath) {
  Write("scenes/Calls.scene.json", R"({"objects": [{"name": "Menu", "components": [{"type": "Probe",
    "fields": {"onClick": [
      {"target": {"path": "Item", "component": "Probe"}, "method": "Ping", "args": ["hi"]},
      {"target": {"path": "Item", "component": "Probe"}, "method": "Follow",
       "args": [{"path": ".", "component": "Probe"}]},
      {"target": {"path": "Item/Hidden"}, "method": "SetActive", "args": [true]}]}}],
    "children": [{"name": "Item", "components": [{"type": "Probe"}],
                  "children": [{"name": "Hidden", "active": false}]}]}]})");
  Mount();
  ASSERT_TRUE(Load("scenes/Calls")->succeeded());
  world.FindObject("Menu")->GetComponent<Probe>()->onClick.Invoke();
  const SceneObject* item = world.FindObject("Item");
  EXPECT_EQ(item->GetComponent<Probe>()->calls,
            (std::vector<std::string>{"Ping hi", "Follow Menu"}));
  EXPECT_TRUE(item->GetChild(0)->activeSelf());
}

TEST_F(ContentTest, ChildrenNestedTooDeepAreRefused) {
  std::string text = R"({"objects": [)";
  // Running i from 0 to 100 opens 101 children lists, one more than the limit of 100.
  for (int i = 0; i <= 100; ++i) text += R"({"children": [)";
  for (int i = 0; i <= 100; ++i) text += "]}";
  Write("scenes/Deep.scene.json", text + "]}");
  Mount();
  // The location in front repeats for every level, so just the end of the message is compared.
  EXPECT_THAT(Load("scenes/Deep")->error(),
              ::testing::EndsWith("].children: children nested more than 100 deep"));
  // The refusal must leave no objects behind from the outer levels.
  EXPECT_EQ(ObjectCount(), 0u);
}

}  // namespace
}  // namespace lumora::engine::testing
