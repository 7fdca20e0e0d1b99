/*
 * Checks scenes and templates built from instances of other templates: how overrides stack up,
 * where references lead, and how broken instances are reported. The templates form layers, with a
 * card, a gold variant of it, a shelf holding one of each, and a scene that uses all three. Scene
 * tests write these files, mount them and load the scene, while the batch tests hand text straight
 * to LoadAssets with their own FrameRunner. Values are then read from the live Probe components,
 * or from the list of problems when loading has to fail.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/content/asset_loader.h"
#include "engine/content/scene_template.h"

namespace lumora::engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The innermost layer. Its references stay inside the template: Card targets Title and calls it,
// and Badge is anchored to Card through "..". Each instance must therefore end up with references
// among its own objects. The range of 5 to 6 lets a later layer replace one member and keep the
// other.
constexpr const char* kCard = R"({"address": "templates/card", "objects": [
  {"name": "Card", "transform": {"position": [0, 3, 0], "scale": [2, 2, 2]},
   "components": [{"type": "Probe", "fields": {"label": "card", "count": 1,
     "target": {"path": "Title"}, "range": {"min": 5, "max": 6},
     "onClick": [{"target": {"path": "Title", "component": "Probe"}, "method": "Ping",
                  "args": ["card"]}]}}],
   "children": [
     {"name": "Title", "components": [{"type": "Probe", "fields": {"label": "title"}}]},
     {"name": "Badge", "active": false,
      "components": [{"type": "Anchored", "fields": {"anchor": {"path": ".."}}}]}]}]})";

// A variant: the card with other values.
constexpr const char* kGoldCard = R"({"address": "templates/card-gold", "objects": [
  {"template": "templates/card", "name": "GoldCard", "overrides": {
     ".": {"components": [{"type": "Probe", "fields": {"count": 10, "range": {"max": 9}}}]},
     "Badge": {"active": true, "name": "Star",
               "components": [{"type": "Anchored", "fields": {"weight": 2}}]}}}]})";

// A template made of instances.
constexpr const char* kShelf = R"({"address": "templates/shelf", "objects": [
  {"name": "Shelf", "components": [{"type": "Probe", "fields": {"peer": {"path": "Left",
     "component": "Probe"}}}],
   "children": [
     {"template": "templates/card", "name": "Left"},
     {"template": "templates/card-gold", "name": "Right", "overrides": {
        "Title": {"components": [{"type": "Probe", "fields": {"label": "right title", "count": 7}}]}}}]}]})";

// The scene on top of the templates. Override keys are paths from the instance's root, so
// "Right/Title" reaches through the shelf into the gold card inside it. The id 5 stands for the
// root of the gold instance, and {"object": 1} inside an override means this scene's Menu.
// Watcher's path uses the name Star, which the variant gave to Badge.
constexpr const char* kMenuTemplate = R"({"objects": [
  {"id": 1, "name": "Menu", "children": [
     {"template": "templates/card", "name": "Plain", "transform": {"position": [1, 0, 0]}},
     {"template": "templates/card-gold", "id": 5, "overrides": {
        "Title": {"components": [{"type": "Probe", "enabled": false,
                                  "fields": {"target": {"object": 1}, "label": "gold"}}]}},
      "children": [{"name": "Extra"}]},
     {"template": "templates/shelf", "overrides": {
        "Right/Title": {"components": [{"type": "Probe", "fields": {"label": "outer"}}]}}}]},
  {"name": "Watcher", "components": [{"type": "Probe", "fields": {
     "peer": {"component": [5, "Probe"]}, "target": {"path": "/Menu/Shelf/Right/Star"}}}]}]})";

class TemplateInstanceTest : public ContentTest {
 protected:
  // All layers are written before Mount, so every template can be found when the scene asks for
  // it.
  void SetUp() override {
    Write("templates/card.template.json", kCard);
    Write("templates/card-gold.template.json", kGoldCard);
    Write("templates/shelf.template.json", kShelf);
    Write("scenes/Menu.scene.json", kMenuTemplate);
    Mount();
  }
  // An empty path means the root itself, since there is no child name to look up. The path has to
  // lead to an object with a Probe.
  static Probe& ProbeAt(SceneObject& root, std::string_view path) {
    SceneObject* o = path.empty() ? &root : root.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->GetComponent<Probe>();
  }
  // The names come in child order, so comparing them also checks where added children are placed.
  static std::vector<std::string> ChildNames(const SceneObject& o) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < o.childCount(); ++i) names.push_back(o.GetChild(i)->name());
    return names;
  }
};

TEST_F(TemplateInstanceTest, InstancesTakeTheTemplateWithTheirOverrides) {
  auto op = Load("scenes/Menu");
  ASSERT_TRUE(op->succeeded()) << op->error();
  SceneObject& menu = *world.FindObject("Menu");
  // Two of the entries give no name and keep the one from their template's root: "GoldCard", which
  // the variant set, and "Shelf".
  EXPECT_THAT(ChildNames(menu), ElementsAre("Plain", "GoldCard", "Shelf"));

  // A plain instance: the template's values, references inside the clone, its own header.
  SceneObject& plain = *menu.Find("Plain");
  Probe& card = ProbeAt(plain, "");
  EXPECT_EQ(card.label, "card");
  EXPECT_EQ(card.count, 1);
  EXPECT_EQ(card.target.Get(), plain.Find("Title"));
  // The entry's position replaces the template's (0, 3, 0) as a whole.
  EXPECT_EQ(plain.transform().localPosition(), (Vector3{1, 0, 0}));
  EXPECT_EQ(plain.transform().localScale(), (Vector3{2, 2, 2}));  // not set by the entry
  EXPECT_FALSE(plain.Find("Badge")->activeSelf());

  // A variant: its overrides over the template's, records merged member by member, and the
  // instance's own overrides and children on top.
  SceneObject& gold = *menu.Find("GoldCard");
  // The template's children come first and the entry's own child follows. Star is the card's
  // Badge, renamed by the variant.
  EXPECT_THAT(ChildNames(gold), ElementsAre("Title", "Star", "Extra"));
  Probe& goldCard = ProbeAt(gold, "");
  // The variant raises the count from 1 to 10 and leaves the label alone, so "card" comes through
  // from the layer below.
  EXPECT_EQ(goldCard.count, 10);
  EXPECT_EQ(goldCard.label, "card");
  EXPECT_FLOAT_EQ(goldCard.range.min, 5);
  // The card has 5 to 6 and the variant sets max to 9. Merging by member gives 5 to 9; replacing
  // the whole record would have lost the 5.
  EXPECT_FLOAT_EQ(goldCard.range.max, 9);
  EXPECT_TRUE(gold.Find("Star")->activeSelf());
  const auto* star = gold.Find("Star")->GetComponent<Anchored>();
  EXPECT_FLOAT_EQ(star->weight, 2);  // an override need not repeat a required reference
  // The anchor was written as ".." in the card. It resolves to the root of this instance, though
  // both objects have since been renamed.
  EXPECT_EQ(star->anchor.Get(), &gold);
  Probe& goldTitle = ProbeAt(gold, "Title");
  EXPECT_FALSE(goldTitle.enabled());
  EXPECT_EQ(goldTitle.label, "gold");
  EXPECT_EQ(goldTitle.target.Get(), &menu);  // an id of the scene, not of the template

  // Templates inside templates, each level overriding the one below.
  SceneObject& shelf = *menu.Find("Shelf");
  EXPECT_EQ(ProbeAt(shelf, "").peer.Get(), &ProbeAt(shelf, "Left"));
  EXPECT_EQ(ProbeAt(shelf, "Left").count, 1);
  EXPECT_EQ(ProbeAt(shelf, "Right").count, 10);
  // Three layers set this label in turn: "title" in the card, "right title" in the shelf and
  // "outer" in the scene. The outermost one wins.
  EXPECT_EQ(ProbeAt(shelf, "Right/Title").label, "outer");
  // The shelf's count of 7 stays, because the scene's override of the same component sets just the
  // label.
  EXPECT_EQ(ProbeAt(shelf, "Right/Title").count, 7);
  EXPECT_EQ(ProbeAt(shelf, "Right").target.Get(), shelf.Find("Right/Title"));

  // The scene refers into instances by id and by path.
  Probe& watcher = ProbeAt(*world.FindObject("Watcher"), "");
  // The id on an instance entry leads to the root of the clone, so the component is looked up
  // there.
  EXPECT_EQ(watcher.peer.Get(), &goldCard);
  EXPECT_EQ(watcher.target.Get(), shelf.Find("Right/Star"));

  // Authored calls go to each instance's own objects.
  card.onClick.Invoke();
  // Right belongs to the gold variant, which doesn't mention onClick, so it keeps the card's call.
  // That call has to reach the Title under Right and no other.
  ProbeAt(shelf, "Right").onClick.Invoke();
  EXPECT_THAT(ProbeAt(plain, "Title").calls, ElementsAre("Ping card"));
  EXPECT_THAT(ProbeAt(shelf, "Right/Title").calls, ElementsAre("Ping card"));
  // The gold card's own onClick was never invoked, so an entry here would mean that a call had
  // gone to another instance's Title.
  EXPECT_THAT(goldTitle.calls, IsEmpty());
}

TEST_F(TemplateInstanceTest, AVariantInstantiatesFromCodeWithItsOverrides) {
  std::string error;
  // Just the shelf is asked for; the card and the gold card have to be loaded along with it.
  ASSERT_TRUE(content->LoadAsset(world.assets(), "templates/shelf", error)) << error;
  const auto* shelf = dynamic_cast<SceneTemplate*>(world.assets().Find("templates/shelf"));
  ASSERT_NE(shelf, nullptr);
  SceneObject& a = Instantiate(*shelf, nullptr);
  SceneObject& b = Instantiate(*shelf, nullptr);
  for (SceneObject* clone : {&a, &b}) {
    EXPECT_THAT(ChildNames(*clone), ElementsAre("Left", "Right"));
    // This is the shelf's own label. The scene's "outer" override isn't part of the template, so
    // it plays no role here.
    EXPECT_EQ(ProbeAt(*clone, "Right/Title").label, "right title");
    EXPECT_TRUE(clone->Find("Right/Star")->activeSelf());
    // Comparing within the clone shows that the second copy doesn't point at the first one's Left.
    EXPECT_EQ(ProbeAt(*clone, "").peer.Get(), &ProbeAt(*clone, "Left"));
  }
}

TEST(TemplateBatchTest, AVariantLoadsWithItsTemplateInOneBatchInAnyOrder) {
  FrameRunner runner;
  auto registry = TestRegistry();
  // The files are listed with users first: the shelf needs both cards and the gold card needs the
  // plain one, so loading strictly in list order would fail.
  const auto problems = LoadAssets({{"shelf.template.json", kShelf},
                                    {"gold.template.json", kGoldCard},
                                    {"card.template.json", kCard}},
                                   *registry, runner.world().assets());
  EXPECT_THAT(problems, IsEmpty());
  EXPECT_EQ(runner.world().assets().size(), 3u);
}

TEST(TemplateBatchTest, TemplatesThatIncludeEachOtherAndTheirUsersFail) {
  FrameRunner runner;
  auto registry = TestRegistry();
  // Here a and b include each other. The cycle is reported where it closes, at b's reference back
  // to a, and a then fails because there is no b. The user of a fails the same way, as does the
  // variant of a template with an unknown component.
  const auto problems = LoadAssets(
      {{"a.template.json", R"({"address": "a", "objects": [{"template": "b"}]})"},
       {"b.template.json",
        R"({"address": "b", "objects": [{"name": "B", "children": [{"template": "a"}]}]})"},
       {"self.template.json", R"({"address": "self", "objects": [{"template": "self"}]})"},
       {"user.template.json", R"({"address": "user", "objects": [{"template": "a"}]})"},
       {"bad.template.json",
        R"({"address": "bad", "objects": [{"components": [{"type": "Nope"}]}]})"},
       {"variant.template.json", R"({"address": "variant", "objects": [{"template": "bad"}]})"}},
      *registry, runner.world().assets());
  // ElementsAre also fixes the order: one problem per file, in the order in which the files were
  // given.
  EXPECT_THAT(problems,
              ElementsAre("a.template.json: $.objects[0].template: no template 'b'",
                          "b.template.json: $.objects[name=\"B\"].children[0].template: template "
                          "'a' includes itself",
                          "self.template.json: $.objects[0].template: template 'self' includes "
                          "itself",
                          "user.template.json: $.objects[0].template: no template 'a'",
                          "bad.template.json: $.objects[0].components[0].type: unknown component "
                          "type 'Nope'",
                          "variant.template.json: $.objects[0].template: no template 'bad'"));
  // Every file in the batch is broken or depends on a broken one, so nothing may be registered.
  EXPECT_EQ(runner.world().assets().size(), 0u);
}

TEST(TemplateBatchTest, TemplatesThatMultiplyPastTheLimitFail) {
  // Level n holds ten instances of level n - 1: 10, 101, 1011, 10111, then 101111 objects.
  std::vector<ContentFile> files = {
      {"t0.template.json",
       R"({"address": "t0", "objects": [{"name": "R", "children": [{}, {}, {}, {}, {}, {}, {}, {}, {}]}]})"}};
  for (int level = 1; level <= 4; ++level) {
    const std::string below = R"({"template": "t)" + std::to_string(level - 1) + R"("})";
    // Starts with one instance, and the loop from 1 adds nine more, which makes ten without a
    // leading comma.
    std::string children = below;
    for (int i = 1; i < 10; ++i) children += ", " + below;
    files.push_back({"t" + std::to_string(level) + ".template.json",
                     R"({"address": "t)" + std::to_string(level) +
                         R"(", "objects": [{"name": "R", "children": [)" + children + "]}]}"});
  }
  FrameRunner runner;
  auto registry = TestRegistry();
  const auto problems = LoadAssets(files, *registry, runner.world().assets());
  // The root and nine instances of t3 come to 1 + 9 * 10111 = 91000 objects, still under 100000.
  // The tenth would make 101111, so the error points at children[9].
  EXPECT_THAT(problems, ElementsAre("t4.template.json: $.objects[name=\"R\"].children[9].template: "
                                    "the document grows beyond 100000 objects"));
  // The failure of t4 leaves the levels below it loaded and usable.
  const auto* t3 = dynamic_cast<SceneTemplate*>(runner.world().assets().Find("t3"));
  ASSERT_NE(t3, nullptr);
  EXPECT_EQ(t3->plan()->objects().size(), 10111u);
}

// A row holds one entry for the scene's objects list and the message expected for it, without the
// file name in front.
struct BrokenInstance {
  const char* what;
  const char* object;  // an entry of the objects list
  const char* error;
};

// Locations use the override's key as written, so the key ".." after "overrides." shows as three
// dots. A path may also fail in different ways: for an instance at the top level ".." reaches the
// document itself, which is no object, while inside Row it reaches Row, an object that isn't the
// template's. Mine is refused for the latter reason, as it was added by the entry. Setting a
// required anchor to null is an error, whereas leaving it out keeps the template's reference.
constexpr BrokenInstance kBrokenInstances[] = {
    {"unknown template", R"({"name": "X", "template": "templates/nope"})",
     R"($.objects[name="X"].template: no template 'templates/nope')"},
    {"not a template", R"({"name": "X", "template": "speed"})",
     R"($.objects[name="X"].template: asset 'speed' is not a template)"},
    {"template not a string", R"({"id": 4, "template": 4})",
     R"($.objects[id=4].template: a template is named by its guid or address)"},
    {"components on an instance",
     R"({"name": "X", "template": "templates/card", "components": []})",
     R"($.objects[name="X"].template: an instance has its template's components (change them in "overrides"))"},
    {"overrides without a template", R"({"name": "X", "overrides": {}})",
     R"($.objects[name="X"].overrides: only an instance of a template has "overrides")"},
    {"overrides not an object", R"({"name": "X", "template": "templates/card", "overrides": []})",
     R"($.objects[name="X"].overrides: expected an object of overrides by path ("." is the instance itself))"},
    {"no such path", R"({"name": "X", "template": "templates/card", "overrides": {"Nope": {}}})",
     R"($.objects[name="X"].overrides.Nope: path 'Nope': 'X' has no child 'Nope')"},
    {"path out of the instance",
     R"({"name": "X", "template": "templates/card", "overrides": {"..": {}}})",
     R"($.objects[name="X"].overrides...: path '..': the path leads to no object)"},
    {"path out of a nested instance",
     R"({"name": "Row", "children": [{"name": "X", "template": "templates/card", "overrides": {"../X/Title": {}, "..": {}}}]})",
     R"($.objects[name="Row"].children[name="X"].overrides...: path '..' leads out of the template's objects)"},
    {"path to an added child",
     R"({"name": "X", "template": "templates/card", "children": [{"name": "Mine"}],
        "overrides": {"Mine": {"active": false}}})",
     R"($.objects[name="X"].overrides.Mine: path 'Mine' leads out of the template's objects)"},
    {"unknown override member",
     R"({"name": "X", "template": "templates/card", "overrides": {"Title": {"colour": 1}}})",
     R"($.objects[name="X"].overrides.Title.colour: unknown member 'colour' of an override)"},
    {"bad header value",
     R"({"name": "X", "template": "templates/card", "overrides": {"Title": {"active": 1}}})",
     R"($.objects[name="X"].overrides.Title.active: expected a bool)"},
    {"component the object lacks",
     R"({"name": "X", "template": "templates/card", "overrides": {"Badge": {"components": [{"type": "Probe"}]}}})",
     R"($.objects[name="X"].overrides.Badge.components[0].type: 'Badge' has no component 'Probe')"},
    {"component type unknown",
     R"({"name": "X", "template": "templates/card", "overrides": {"Badge": {"components": [{"type": "Nope"}]}}})",
     R"($.objects[name="X"].overrides.Badge.components[0].type: 'Badge' has no component 'Nope')"},
    {"required reference nulled",
     R"({"name": "X", "template": "templates/card", "overrides": {"Badge": {"components": [{"type": "Anchored", "fields": {"anchor": null}}]}}})",
     R"($.objects[name="X"].overrides.Badge.components[0].fields.anchor: required reference 'anchor' of Anchored is not set)"},
    {"wrong field value",
     R"({"name": "X", "template": "templates/card", "overrides": {"Title": {"components": [{"type": "Probe", "fields": {"count": "2"}}]}}})",
     R"($.objects[name="X"].overrides.Title.components[0].fields.count: expected an integer)"},
    {"reference from the target",
     R"({"name": "X", "template": "templates/card", "overrides": {"Title": {"components": [{"type": "Probe", "fields": {"target": {"path": "Badge"}}}]}}})",
     R"($.objects[name="X"].overrides.Title.components[0].fields.target: path 'Badge': 'Title' has no child 'Badge')"},
};

class BrokenInstanceTest : public ContentTest,
                           public ::testing::WithParamInterface<BrokenInstance> {};

// Each row must fail with a single complete message, which is compared in full together with the
// scene's file name.
TEST_P(BrokenInstanceTest, FailsTheSceneWithOneMessage) {
  Write("templates/card.template.json", kCard);
  // A loadable asset that isn't a template, for the row that names "speed" as its template.
  Write("speed.asset.json", R"({"type": "Tunable", "address": "speed"})");
  Write("scenes/Broken.scene.json", std::string(R"({"objects": [)") + GetParam().object + "]}");
  Mount();
  auto op = Load("scenes/Broken");
  EXPECT_EQ(op->error(), std::string("scenes/Broken.scene.json: ") + GetParam().error);
  // The load fails as a whole: no part of the scene or of the card may remain in the world.
  EXPECT_EQ(ObjectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenInstanceTest, ::testing::ValuesIn(kBrokenInstances),
                         [](const auto& info) {
                           std::string name;
                           for (char c : std::string(info.param.what)) {
                             // Characters that GoogleTest doesn't accept in names become
                             // underscores, so "not a template" turns into "not_a_template".
                             // Descriptions have to stay distinct after that.
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace lumora::engine::testing
