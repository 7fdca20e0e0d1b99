/*
 * Builds a small UI scene from JSON files in a temporary folder, loads it through the
 * packaged-content path and drives it with touches. SetUp writes the files, registers the types,
 * loads the scene and finds the objects that the tests inspect. A tap then has to travel from the
 * input through the layout to the button's authored calls, which change the state machine and
 * start the transition screen's fade. The types must be registered and the files written before
 * the load is requested.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/engine_types.h"
#include "engine/content/packaged_content.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "src/app/app_types.h"
#include "src/framework/state_machine.h"
#include "src/loading/transition_screen.h"

namespace lumora {
namespace {

// A screen-filling panel with a button below its centre whose authored click moves the flow
// to the landing state and fades the transition screen in; all of it read from files.
class AuthoredUiSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // States are named by address, so this file can refer to flow/ready and flow/landing, which
    // are written after it.
    Write("flow.asset.json", R"({"type": "StateMachine", "address": "flow", "fields": {
        "states": [{"asset": "flow/ready"}, {"asset": "flow/landing"}],
        "defaultState": {"asset": "flow/ready"}}})");
    Write("ready.asset.json", R"({"type": "State", "address": "flow/ready"})");
    Write("landing.asset.json", R"({"type": "State", "address": "flow/landing"})");
    Write("speed.asset.json", R"({"type": "FloatData", "address": "tunables/speed",
        "fields": {"DefaultValue": 0.5}})");
    // References point forward: the button's click names object 4, and the transition screen names
    // objects 5 and 6, before those objects appear. They can be resolved only once the whole
    // object list is known.
    Write("scenes/Ui.scene.json", R"({"objects": [
      {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}]},
      {"id": 2, "name": "Panel", "parent": 1, "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                             "sizeDelta": [0, 0]}},
        {"type": "Image", "fields": {"color": "#202020"}}]},
      {"id": 3, "name": "Button", "parent": 2, "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [200, 100],
                                             "anchoredPosition": [0, -300]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [
          {"target": {"asset": "flow"}, "method": "ChangeToState", "args": [{"asset": "flow/landing"}]},
          {"target": {"component": [4, "TransitionScreen"]}, "method": "Show", "args": ["Fade"]}]}}]},
      {"id": 4, "name": "Transition", "components": [{"type": "TransitionScreen", "fields": {
        "canvas": {"component": [5, "Canvas"]}, "screenTint": {"component": [5, "CanvasGroup"]},
        "logo": {"object": 6}, "tweenSpeed": {"asset": "tunables/speed"}}}]},
      {"id": 5, "name": "Cover", "parent": 4, "components": [
        {"type": "Canvas", "fields": {"sortingOrder": 10}}, {"type": "CanvasGroup"}]},
      {"id": 6, "name": "Logo", "parent": 5, "active": false}]})");
    // The tap points in the tests are worked out for this 1000 by 1000 screen; another size would
    // move the button away from them.
    world.Global<engine::Screen>() = engine::Screen{1000, 1000, 160};
    auto registry = std::make_shared<engine::TypeRegistry>();
    engine::RegisterEngineTypes(*registry);
    RegisterAppTypes(*registry);
    world.AddSceneProvider(std::make_shared<engine::FileSceneProvider>(
        std::make_shared<engine::PackagedContent>(root, registry)));
    // The load finishes over the following frames, so its result is checked only after they have
    // run.
    auto op = world.LoadSceneAsync("scenes/Ui");
    runner.RunFrames(2);
    ASSERT_TRUE(op->succeeded()) << op->error();
    machine = dynamic_cast<StateMachine*>(world.assets().Find("flow"));
    landing = dynamic_cast<State*>(world.assets().Find("flow/landing"));
    cover = world.FindObject("Cover", true);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use these pointers
    // without checking them.
    ASSERT_TRUE(machine && landing && cover);
  }
  ~AuthoredUiSceneTest() override { std::filesystem::remove_all(root); }

  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // load reads it.
  void Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((root / name).parent_path());
    std::ofstream(root / name) << text;
  }
  // Press and release both happen before a frame runs, so the click has to be recognised from that
  // pair.
  void Tap(engine::Vector2 at) {
    input.TouchDown(1, at);
    input.TouchUp(1);
    runner.RunFrames(2);
  }
  float TintAlpha() const { return cover->GetComponent<engine::CanvasGroup>()->alpha; }

  // The process id and test name keep tests that run in parallel out of each other's folder, which
  // the destructor deletes.
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("lumora-ui-scene-" + std::to_string(::getpid()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Declared ahead of world and input, which are references obtained through it; members are
  // initialised in declaration order.
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::Input& input = world.Global<engine::Input>();
  StateMachine* machine = nullptr;
  State* landing = nullptr;
  engine::SceneObject* cover = nullptr;
};

// The panel's anchors span its parent with no extra size, giving 1000 by 1000. The button hangs
// 300 below the centre, at 500 - 300 = 200, so (500, 200) hits it and the screen centre does not.
TEST_F(AuthoredUiSceneTest, RectanglesAreLaidOutFromTheirAuthoredAnchors) {
  auto* panel = world.FindObject("Panel", true)->GetComponent<engine::RectTransform>();
  auto* button = world.FindObject("Button", true)->GetComponent<engine::RectTransform>();
  EXPECT_EQ(panel->rect().width, 1000.0f);
  EXPECT_EQ(panel->rect().height, 1000.0f);
  EXPECT_EQ(button->anchoredPosition(), (engine::Vector2{0, -300}));
  EXPECT_TRUE(button->ContainsWorldPoint({500, 200}));
  EXPECT_FALSE(button->ContainsWorldPoint({500, 500}));
}

// The scene file gives Cover neither an inactive flag nor an alpha, so the hidden state has to
// come from running the components.
TEST_F(AuthoredUiSceneTest, TransitionScreenStartsHidden) {
  EXPECT_FALSE(cover->activeSelf());
  EXPECT_EQ(TintAlpha(), 0.0f);
}

TEST_F(AuthoredUiSceneTest, ClickRunsTheAuthoredCallsOnlyOverTheButton) {
  Tap({500, 700});  // on the panel, above the button
  EXPECT_FALSE(machine->IsCurrentState(landing));
  Tap({500, 200});
  EXPECT_TRUE(machine->IsCurrentState(landing));
  EXPECT_TRUE(cover->activeSelf());
  runner.RunFrames(60);  // the authored half-second fade
  EXPECT_EQ(TintAlpha(), 1.0f);
}

}  // namespace
}  // namespace lumora
