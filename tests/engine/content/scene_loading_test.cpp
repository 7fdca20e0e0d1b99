/*
 * Writes a menu scene, two tunable assets and a button template as JSON, loads them through the
 * content fixture and checks the resulting world. The path runs from text to file, through Mount
 * and a load, to live objects whose Probe components hold the parsed fields. SetUp writes the
 * shared files before mounting them, and the tests then load by path, address or guid. Loading a
 * scene is asynchronous, so its objects can be looked up once a frame has run. Authored calls are
 * checked by invoking onClick and reading what the target components recorded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/content/asset_loader.h"
#include "engine/content/scene_template.h"

namespace lumora::engine::testing {
namespace {

using ::testing::ElementsAre;

// The asset carries both a guid and an address, and the tests look it up by either one. Its
// fallback names the second tunable, so loading this one must bring that one in as well.
constexpr const char* kTunables =
    R"({"type": "Tunable", "guid": "g-speed", "address": "tunables/speed",
  "fields": {"speed": 2.5, "fallback": {"asset": "tunables/slow"}}})";
constexpr const char* kSlow =
    R"({"type": "Tunable", "address": "tunables/slow", "fields": {"speed": 0.5}})";

// Every reference on Button points at Label, object 2 of the same template. A clone whose
// references still led into the template or into another clone would therefore be noticed.
constexpr const char* kButton = R"({"address": "templates/button", "objects": [
  {"id": 1, "name": "Button", "components": [{"type": "Probe", "fields": {
     "label": "button", "target": {"object": 2}, "peer": {"component": [2, "Probe"]},
     "onClick": [{"target": {"component": [2, "Probe"]}, "method": "Ping", "args": ["clicked"]}]}}]},
  {"id": 2, "name": "Label", "parent": 1, "components": [{"type": "Probe"}]}]})";

// Object 10 refers forward to 11 and 12, so its references can't be resolved until the later
// entries are known. Object 11 holds a SubProbe, yet it is referred to both as "Probe" and as
// "SubProbe", so a lookup by type name has to accept a derived type.
constexpr const char* kMenu = R"({"objects": [
  {"id": 10, "name": "Menu", "transform": {"position": [1, 2, 3], "rotation": {"euler": [0, 90, 0]},
   "scale": [2, 2, 2]},
   "components": [{"type": "Probe", "fields": {
     "flag": true, "count": 3, "big": 9000000000, "ratio": 0.25, "precise": 0.125, "label": "menu",
     "mood": "Busy", "size": [4, 5], "offset": {"y": 7}, "turn": [0, 0, 0, 1], "tint": "#FF000080",
     "curve": [[0, 0], [1, 10, 0, 0]], "numbers": [1, 2, 3], "range": {"min": -1},
     "ranges": [{"max": 4}], "target": {"object": 12}, "peer": {"component": [11, "Probe"]},
     "tunable": {"asset": "g-speed"}, "peers": [{"component": [11, "Probe"]}, null],
     "onClick": [
       {"target": {"component": [11, "Probe"]}, "method": "Ping", "args": ["hello"]},
       {"target": {"component": [11, "SubProbe"]}, "method": "Add", "args": [4]},
       {"target": {"object": 12}, "method": "SetActive", "args": [true]},
       {"target": {"component": [11, "Probe"]}, "method": "Follow", "args": [{"component": [10, "Probe"]}]}]}}]},
  {"id": 11, "name": "Child", "parent": 10, "components": [{"type": "SubProbe", "enabled": false}]},
  {"id": 12, "name": "Hidden", "parent": 10, "active": false, "tag": "Secret", "layer": 5,
   "components": [{"type": "Probe"}]}]})";

class SceneLoadingTest : public ContentTest {
 protected:
  void SetUp() override {
    Write("tunables/speed.asset.json", kTunables);
    Write("tunables/slow.asset.json", kSlow);
    Write("templates/button.template.json", kButton);
    Write("scenes/Menu.scene.json", kMenu);
    Mount();
  }
};

TEST_F(SceneLoadingTest, LoadsFieldsReferencesAndInactiveObjects) {
  auto op = world.LoadSceneAsync("scenes/Menu");
  // Starting the load creates nothing yet; the scene appears when the next frame runs.
  EXPECT_FALSE(op->isDone());
  EXPECT_FALSE(world.IsSceneLoaded("scenes/Menu"));
  runner.RunFrame();
  ASSERT_TRUE(op->succeeded()) << op->error();
  ASSERT_TRUE(world.IsSceneLoaded("scenes/Menu"));
  EXPECT_EQ(world.GetSceneByPath("scenes/Menu")->name(), "Menu");

  SceneObject* menu = world.FindObject("Menu");
  ASSERT_NE(menu, nullptr);
  auto* p = menu->GetComponent<Probe>();
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->count, 3);
  // The value is above 2147483647, the largest 32-bit int, so it would be damaged if it passed
  // through one on the way.
  EXPECT_EQ(p->big, 9000000000LL);
  EXPECT_FLOAT_EQ(p->ratio, 0.25f);
  EXPECT_DOUBLE_EQ(p->precise, 0.125);
  EXPECT_EQ(p->mood, Mood::Busy);
  EXPECT_EQ(p->size, (Vector2{4, 5}));
  // The file gives y alone, and x and z stay 0.
  EXPECT_EQ(p->offset, (Vector3{0, 7, 0}));
  // The last two digits of "#FF000080" are the alpha: hex 80 is 128, so a is 128 / 255, about
  // 0.502.
  EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(p->curve.Evaluate(1), 10.0f);
  EXPECT_THAT(p->numbers, ElementsAre(1, 2, 3));
  EXPECT_FLOAT_EQ(p->range.min, -1.0f);
  EXPECT_FLOAT_EQ(p->range.max, 1.0f);  // unset members keep their code defaults
  ASSERT_EQ(p->ranges.size(), 1u);
  EXPECT_FLOAT_EQ(p->ranges[0].max, 4.0f);
  EXPECT_TRUE(p->fieldsSetAtAwake);
  EXPECT_NEAR(menu->transform().localEulerAngles().y, 90.0f, 1e-3);
  EXPECT_EQ(menu->transform().localScale(), (Vector3{2, 2, 2}));

  SceneObject* hidden = world.FindObject("Hidden", true);
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_EQ(hidden->tag(), "Secret");
  EXPECT_EQ(hidden->layer(), 5);
  EXPECT_EQ(p->target.Get(), hidden);
  auto* child = world.FindObject("Child")->GetComponent<SubProbe>();
  EXPECT_FALSE(child->enabled());
  EXPECT_EQ(p->peer.Get(), child);
  EXPECT_EQ(p->peers[0].Get(), child);
  // A null in a list of references keeps its place as an empty reference, so the entries around it
  // don't shift.
  EXPECT_FALSE(p->peers[1]);

  // Assets a scene refers to are loaded with it, with their own references.
  ASSERT_TRUE(p->tunable);
  EXPECT_FLOAT_EQ(p->tunable->speed, 2.5f);
  ASSERT_TRUE(p->tunable->fallback);
  EXPECT_FLOAT_EQ(p->tunable->fallback->speed, 0.5f);
  EXPECT_EQ(p->tunable->enables, 1);
  // One tunable is named by the scene and the other is reached through the first one's fallback.
  EXPECT_EQ(world.assets().FindLoaded<Tunable>().size(), 2u);

  // Authored calls run in order on their targets, with their arguments.
  p->onClick.Invoke();
  // Add leaves no entry here; its effect is the count of 4 below. Follow records the name of the
  // object whose Probe it was given, which is object 10, Menu.
  EXPECT_THAT(child->calls, ElementsAre("Ping hello", "Follow Menu"));
  EXPECT_EQ(child->count, 4);
  EXPECT_TRUE(hidden->activeSelf());

  // A call whose target is gone does nothing.
  world.Destroy(*world.FindObject("Child"));
  // Three of the four calls were aimed at Child. The fourth, SetActive on Hidden, still has its
  // target, so Invoke has to pass over the lost ones and carry on.
  runner.RunFrame();
  p->onClick.Invoke();
}

// A component counts as active and enabled when its object is active and its own flag is set.
// Hidden fails the first condition and Child's SubProbe the second.
TEST_F(SceneLoadingTest, LifecycleOfLoadedObjectsFollowsActivation) {
  Load("scenes/Menu");
  auto* menu = world.FindObject("Menu")->GetComponent<Probe>();
  auto* hidden = world.FindObject("Hidden", true)->GetComponent<Probe>();
  auto* child = world.FindObject("Child")->GetComponent<SubProbe>();
  EXPECT_TRUE(menu->isActiveAndEnabled());
  EXPECT_FALSE(hidden->isActiveAndEnabled());
  EXPECT_FALSE(child->isActiveAndEnabled());  // disabled in the file
  world.FindObject("Hidden", true)->SetActive(true);
  EXPECT_TRUE(hidden->isActiveAndEnabled());
}

TEST_F(SceneLoadingTest, SingleLoadReplacesAndUnloadByPathRemoves) {
  // This file is written after SetUp has mounted the content, and the load below finds it without
  // another Mount.
  Write("scenes/Other.scene.json", R"({"objects": [{"id": 1, "name": "Other"}]})");
  Load("scenes/Menu");
  ASSERT_TRUE(Load("scenes/Other", LoadSceneMode::Single)->succeeded());
  EXPECT_FALSE(world.IsSceneLoaded("scenes/Menu"));
  EXPECT_TRUE(world.IsSceneLoaded("scenes/Other"));
  auto op = world.UnloadSceneAsync("scenes/Other");
  runner.RunFrames(2);
  EXPECT_TRUE(op->succeeded());
  EXPECT_FALSE(world.IsSceneLoaded("scenes/Other"));
}

TEST_F(SceneLoadingTest, InstantiateRemapsReferencesIntoTheClone) {
  Load("scenes/Menu");
  std::string error;
  // Menu doesn't refer to the button template, so loading the scene doesn't bring it in and it has
  // to be loaded by hand.
  ASSERT_TRUE(content->LoadAsset(world.assets(), "templates/button", error)) << error;
  auto* source = dynamic_cast<SceneTemplate*>(world.assets().Find("templates/button"));
  ASSERT_NE(source, nullptr);
  SceneObject* menu = world.FindObject("Menu");

  SceneObject& a = Instantiate(*source, menu);
  SceneObject& b = Instantiate(*source, nullptr);
  EXPECT_EQ(a.parent(), menu);
  EXPECT_EQ(b.parent(), nullptr);
  for (SceneObject* clone : {&a, &b}) {
    auto* probe = clone->GetComponent<Probe>();
    SceneObject* label = clone->Find("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(probe->isActiveAndEnabled());
    EXPECT_TRUE(probe->fieldsSetAtAwake);
    EXPECT_EQ(probe->target.Get(), label);
    EXPECT_EQ(probe->peer.Get(), label->GetComponent<Probe>());
    // Each label must end up with exactly one entry. If both clones called the same label, one
    // list would hold two entries and the other none.
    probe->onClick.Invoke();
    EXPECT_THAT(label->GetComponent<Probe>()->calls, ElementsAre("Ping clicked"));
  }
}

TEST_F(SceneLoadingTest, SendMessageReachesRegisteredMethods) {
  Load("scenes/Menu");
  auto* menu = world.FindObject("Menu")->GetComponent<Probe>();
  EXPECT_TRUE(world.SendMessage("Menu", "Ping", "from host"));
  EXPECT_TRUE(world.SendMessage("Menu", "Poke"));
  EXPECT_THAT(menu->calls, ElementsAre("Ping from host", "Poke"));
  EXPECT_FALSE(world.SendMessage("Menu", "Add", "1"));  // takes an int: not a receiver
  EXPECT_FALSE(world.SendMessage("Nobody", "Ping", "x"));
  EXPECT_FALSE(world.SendMessage("Hidden", "Ping", "x"));  // inactive
}

TEST_F(SceneLoadingTest, UnloadingAnAssetResetsItOnTheNextLoad) {
  std::string error;
  ASSERT_TRUE(content->LoadAsset(world.assets(), "g-speed", error)) << error;
  auto* speed = dynamic_cast<Tunable*>(world.assets().Find("tunables/speed"));
  ASSERT_NE(speed, nullptr);
  // The change is made in memory. After the unload, the next load must read 2.5 from the file
  // again and not hand back the changed object.
  speed->speed = 100;
  world.assets().Unload(*speed);
  EXPECT_EQ(world.assets().Find("g-speed"), nullptr);
  ASSERT_TRUE(content->LoadAsset(world.assets(), "g-speed", error)) << error;
  EXPECT_FLOAT_EQ(dynamic_cast<Tunable*>(world.assets().Find("g-speed"))->speed, 2.5f);
  EXPECT_FALSE(content->LoadAsset(world.assets(), "nothing", error));
}

}  // namespace
}  // namespace lumora::engine::testing
