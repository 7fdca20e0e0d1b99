/*
 * Feeds malformed scenes and assets to the content loader and checks both the exact error text and
 * what is still loaded afterwards. The scene cases are rows of a table: each row's text goes to
 * the same path, is loaded after a sound scene and a sound asset, and must give its message while
 * the scene, object and asset counts stay as they were. The asset cases go in as one batch of
 * in-memory files, so a failure can be seen reaching a file that refers to the failed one while
 * unrelated files still load. The last test covers a rule that applies when a type is registered,
 * before any content is read.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/content/asset_loader.h"

namespace lumora::engine::testing {
namespace {

// One row of the table. `what` becomes part of the test's name, so it must stay unique after its
// spaces turn into underscores. `message` is compared as a whole, file path included.
struct BrokenScene {
  const char* what;
  const char* text;
  const char* message;
};

// The messages fix how a place in a file is written. An object goes by its id, its name or both,
// and by its list index when it has neither, as in `$.objects[1]`. An id of the wrong type is left
// out, so `{"id": "one", "name": "A"}` is reported as `[name="A"]`. A quote in a name is escaped
// and a line break becomes a space, which keeps the message on one line. When objects 1 and 2 are
// each other's parent, the one complaint is placed at object 1, the first in the file.
constexpr BrokenScene kBrokenScenes[] = {
    {"not JSON", R"({"objects": [)", "scenes/Broken.scene.json: $: not valid JSON"},
    {"unknown type", R"({"objects": [{"id": 1, "components": [{"type": "Nope"}]}]})",
     "scenes/Broken.scene.json: $.objects[id=1].components[0].type: unknown component type 'Nope'"},
    {"unknown field",
     R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"nope": 1}}]}]})",
     "scenes/Broken.scene.json: $.objects[id=1].components[0].fields.nope: unknown field 'nope' of "
     "Probe"},
    {"wrong value type",
     R"({"objects": [{"id": 1}, {"id": 2, "components": [{"type": "Probe", "fields": {"count": "3"}}]}]})",
     "scenes/Broken.scene.json: $.objects[id=2].components[0].fields.count: expected an integer"},
    {"int out of range",
     R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"count": 3000000000}}]}]})",
     "scenes/Broken.scene.json: $.objects[id=1].components[0].fields.count: integer out of range"},
    {"unknown enum name",
     R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"mood": "Angry"}}]}]})",
     "scenes/Broken.scene.json: $.objects[id=1].components[0].fields.mood: no Mood \"Angry\""},
    {"dangling object reference",
     R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"target": {"object": 9}}}]}]})",
     "scenes/Broken.scene.json: $.objects[id=1].components[0].fields.target: no object with id 9"},
    {"missing component",
     R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"peer": {"component": [1, "SubProbe"]}}}]}]})",
     "scenes/Broken.scene.json: $.objects[id=1].components[0].fields.peer: object 1 has no "
     "component "
     "'SubProbe'"},
    {"dangling asset",
     R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"tunable": {"asset": "gone"}}}]}]})",
     "scenes/Broken.scene.json: $.objects[id=1].components[0].fields.tunable: no asset 'gone'"},
    {"asset of the wrong type",
     R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"peer": {"asset": "speed"}}}]}]})",
     "scenes/Broken.scene.json: $.objects[id=1].components[0].fields.peer: asset 'speed' is not "
     "the field's type"},
    {"duplicate id", R"({"objects": [{"id": 1}, {"id": 1}]})",
     "scenes/Broken.scene.json: $.objects[id=1].id: duplicate object id 1"},
    {"parent cycle", R"({"objects": [{"id": 1, "parent": 2}, {"id": 2, "parent": 1}]})",
     "scenes/Broken.scene.json: $.objects[id=1].parent: parent cycle through object 1"},
    {"missing parent", R"({"objects": [{"id": 1, "parent": 5}]})",
     "scenes/Broken.scene.json: $.objects[id=1].parent: no object with id 5"},
    {"unknown method",
     R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"onClick": [{"target": {"object": 1}, "method": "Fly"}]}}]}]})",
     "scenes/Broken.scene.json: $.objects[id=1].components[0].fields.onClick[0].method: no method "
     "'Fly' on SceneObject"},
    {"wrong argument",
     R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"onClick": [{"target": {"component": [1, "Probe"]}, "method": "Add", "args": [true]}]}}]}]})",
     "scenes/Broken.scene.json: $.objects[id=1].components[0].fields.onClick[0].args[0]: expected "
     "an "
     "integer"},
    {"unknown object member", R"({"objects": [{"id": 1, "colour": 3}]})",
     "scenes/Broken.scene.json: $.objects[id=1].colour: unknown member 'colour' of an object"},
    {"nested object named by id and name",
     R"({"objects": [{"name": "Root", "children": [{"name": "Row", "children": [
         {"id": 7, "name": "Button", "components": [{"type": "Nope"}]}]}]}]})",
     "scenes/Broken.scene.json: $.objects[name=\"Root\"].children[name=\"Row\"].children[id=7 "
     "name=\"Button\"].components[0].type: unknown component type 'Nope'"},
    {"object without id or name",
     R"({"objects": [{"name": "A"}, {"components": [{"type": "Nope"}]}]})",
     "scenes/Broken.scene.json: $.objects[1].components[0].type: unknown component type 'Nope'"},
    {"name with quotes and a line break", R"({"objects": [{"name": "Say \"hi\"\n", "colour": 1}]})",
     "scenes/Broken.scene.json: $.objects[name=\"Say \\\"hi\\\" \"].colour: unknown member "
     "'colour' of an object"},
    {"id of the wrong type names the object by name",
     R"({"objects": [{"id": "one", "name": "A"}]})",
     "scenes/Broken.scene.json: $.objects[name=\"A\"].id: expected an integer"},
    {"nested object with a parent",
     R"({"objects": [{"id": 1, "name": "A", "children": [{"name": "B", "parent": 1}]}]})",
     "scenes/Broken.scene.json: $.objects[id=1 name=\"A\"].children[name=\"B\"].parent: a "
     "nested object already has its parent"},
    {"children not a list", R"({"objects": [{"name": "A", "children": {"name": "B"}}]})",
     "scenes/Broken.scene.json: $.objects[name=\"A\"].children: expected a list of child "
     "objects"},
    {"cycle through a nested object",
     R"({"objects": [{"id": 1, "name": "A", "parent": 2, "children": [{"id": 2, "name": "B"}]}]})",
     "scenes/Broken.scene.json: $.objects[id=1 name=\"A\"].parent: parent cycle through object 1"},
    {"cycle through an object without an id",
     R"({"objects": [{"name": "A", "parent": 2, "children": [{"id": 2, "name": "B"}]}]})",
     "scenes/Broken.scene.json: $.objects[name=\"A\"].parent: parent cycle through 'A'"},
    {"required reference missing",
     R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Anchored"}]}]})",
     "scenes/Broken.scene.json: $.objects[id=1 name=\"A\"].components[0].fields.anchor: required "
     "reference 'anchor' of Anchored is not set"},
    {"required reference null",
     R"({"objects": [{"name": "A", "components": [{"type": "Anchored", "fields": {"weight": 1, "anchor": null}}]}]})",
     "scenes/Broken.scene.json: $.objects[name=\"A\"].components[0].fields.anchor: required "
     "reference 'anchor' of Anchored is not set"},
    {"required reference of a base type",
     R"({"objects": [{"name": "A", "components": [{"type": "SubAnchored", "fields": {"weight": 1}}]}]})",
     "scenes/Broken.scene.json: $.objects[name=\"A\"].components[0].fields.anchor: required "
     "reference 'anchor' of SubAnchored is not set"},
};

class BrokenSceneTest : public ContentTest, public ::testing::WithParamInterface<BrokenScene> {};

TEST_P(BrokenSceneTest, FailsWithOneMessageAndLeavesNothing) {
  // Lets the row "asset of the wrong type" fail for its type and not for absence: `peer` takes a
  // Probe, while "speed" is a Tunable that really exists.
  Write("speed.asset.json", R"({"type": "Tunable", "address": "speed"})");
  Write("scenes/Good.scene.json", R"({"objects": [{"id": 1, "name": "Kept"}]})");
  Write("scenes/Broken.scene.json", GetParam().text);
  Mount();
  // A sound scene is loaded first so that a failing load has something to damage. Load is additive
  // by default, so the broken scene would join this one and not replace it.
  ASSERT_TRUE(Load("scenes/Good")->succeeded());
  std::string error;
  // Loading "speed" before the counts are taken means a row that refers to it cannot raise the
  // asset count just by bringing it in.
  ASSERT_TRUE(content->LoadAsset(world.assets(), "speed", error));
  const std::size_t assets = world.assets().size();
  const std::size_t objects = ObjectCount();

  auto op = Load("scenes/Broken");
  // A failed load is still a finished one: the operation is done after the single frame that Load
  // runs, and only succeeded() tells the two outcomes apart.
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->succeeded());
  // Equality and not a substring search, so a second problem added to the text would fail the test
  // too.
  EXPECT_EQ(op->error(), GetParam().message);
  EXPECT_FALSE(world.IsSceneLoaded("scenes/Broken"));
  // The one scene left is scenes/Good. Together with the two counts below, this shows that objects
  // or assets made before the fault was found do not stay behind.
  EXPECT_EQ(world.sceneCount(), 1u);
  EXPECT_EQ(ObjectCount(), objects);
  EXPECT_EQ(world.assets().size(), assets);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSceneTest, ::testing::ValuesIn(kBrokenScenes),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           // GoogleTest accepts only letters, digits and underscores here, so "not
                           // JSON" becomes "not_JSON". The cast is needed because isalnum is
                           // undefined for negative char values.
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// Nine files go in, seven are refused and two assets remain. The refused ones cover a bad value, a
// reference to a failed asset, a taken address, a component type used as an asset, a template with
// two roots, and a required reference left unset in a template and in an asset.
TEST(BrokenAssetTest, AFailedFileFailsTheFilesThatReferToItAndNothingElse) {
  FrameRunner runner;
  auto registry = TestRegistry();
  auto& db = runner.world().assets();
  // The order matters for the address "good": dup.asset.json comes first and claims it, so the
  // later good.asset.json is the one refused. Swapping the two would change the expected message.
  const std::vector<ContentFile> files = {
      {"bad.asset.json", R"({"type": "Tunable", "address": "bad", "fields": {"speed": "fast"}})"},
      {"user.asset.json",
       R"({"type": "Tunable", "address": "user", "fields": {"fallback": {"asset": "bad"}}})"},
      {"dup.asset.json", R"({"type": "Tunable", "address": "good"})"},
      {"good.asset.json", R"({"type": "Tunable", "address": "good", "fields": {"speed": 3}})"},
      {"kind.asset.json", R"({"type": "Probe", "address": "probe"})"},
      {"template.template.json", R"({"address": "t", "objects": [{"id": 1}, {"id": 2}]})"},
      {"anchored.template.json",
       R"({"address": "anchored", "objects": [{"components": [{"type": "Anchored"}]}]})"},
      {"linked.asset.json", R"({"type": "Linked", "address": "linked"})"},
      {"link.asset.json",
       R"({"type": "Linked", "address": "link", "fields": {"to": {"asset": "good"}}})"},
  };
  // Problems come back in the order of the files, one for each refused file. The file "user" only
  // says that there is no asset 'bad'; the reason why "bad" failed stays with its own message.
  const auto problems = LoadAssets(files, *registry, db);
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "bad.asset.json: $.fields.speed: expected a number",
                          "user.asset.json: $.fields.fallback: no asset 'bad'",
                          "good.asset.json: $.address: 'good' is already in use",
                          "kind.asset.json: $.type: unknown asset type 'Probe'",
                          "template.template.json: $: a template has exactly one root object",
                          "anchored.template.json: $.objects[0].components[0].fields.anchor: "
                          "required reference 'anchor' of Anchored is not set",
                          "linked.asset.json: $.fields.to: required reference 'to' of Linked is "
                          "not set",
                      }));
  // The survivors are the asset from dup.asset.json, stored under "good", and "link". This is an
  // assertion because the lines below look both up.
  ASSERT_EQ(db.size(), 2u);
  EXPECT_NE(db.Find("good"), nullptr);
  // The reference must lead to the very object in the database, not to an equal copy. That object
  // came from dup.asset.json, since good.asset.json was refused.
  EXPECT_EQ(dynamic_cast<Linked*>(db.Find("link"))->to.Get(), db.Find("good"));
}

// A component whose required field is a plain float. A float always holds some value, so "not set"
// has no meaning for it as it has for a null reference.
class NotAReference : public Component {
 public:
  float weight = 0;
  static void Describe(TypeBuilder<NotAReference>& t) {
    // This compiles, because required() can be called after any field. The mistake only shows when
    // the type is registered.
    t.field("weight", &NotAReference::weight).required();
  }
};

TEST(RequiredFieldTest, OnlyAReferenceCanBeRequired) {
  // A bare registry without the engine types, so a clash with a name already taken cannot be what
  // throws.
  TypeRegistry registry;
  EXPECT_THROW(registry.Register<NotAReference>("NotAReference"), std::logic_error);
}

}  // namespace
}  // namespace lumora::engine::testing
