/*
 * Loads a state machine, its states and a scene from real files, then checks that authored events
 * switch an object on and off. The fixture writes the JSON to a temporary folder, serves it as
 * packaged content through a scene provider and loads the scene, which brings in the machine its
 * handler refers to. The tests then change the state and watch the Landing object's active flag.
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
#include "src/framework/framework_types.h"
#include "src/framework/state_machine.h"

namespace lumora {
namespace {

// A machine and its states as asset files, a scene whose handler
// shows the landing object while the landing state is current.
class AuthoredStateMachineTest : public ::testing::Test {
 protected:
  // The files are written before the content is opened and the scene requested. Assets are looked
  // up last, as the scene's handler is what leads to the machine, and the machine to its states.
  void SetUp() override {
    Write("flow.asset.json", R"({"type": "StateMachine", "address": "flow/app", "fields": {
        "states": [{"asset": "flow/app/ready"}, {"asset": "flow/app/landing"}],
        "defaultState": {"asset": "flow/app/ready"}}})");
    Write("ready.asset.json", R"({"type": "State", "address": "flow/app/ready"})");
    Write("landing.asset.json", R"({"type": "State", "address": "flow/app/landing"})");
    Write("scenes/App.scene.json", R"({"objects": [
      {"id": 1, "name": "App"},
      {"id": 2, "name": "Landing", "parent": 1, "active": false},
      {"id": 3, "name": "Handler", "parent": 1, "components": [{"type": "StateHandler", "fields": {
        "stateMachine": {"asset": "flow/app"}, "state": {"asset": "flow/app/landing"},
        "OnStateEnterEvent": [{"target": {"object": 2}, "method": "SetActive", "args": [true]}],
        "OnStateExitEvent": [{"target": {"object": 2}, "method": "SetActive", "args": [false]}]}}]}]})");
    // The types must be registered before loading, or names such as StateHandler in the files
    // could not be turned into objects.
    auto registry = std::make_shared<engine::TypeRegistry>();
    engine::RegisterEngineTypes(*registry);
    RegisterFrameworkTypes(*registry);
    world.AddSceneProvider(std::make_shared<engine::FileSceneProvider>(
        std::make_shared<engine::PackagedContent>(root, registry)));
    auto op = world.LoadSceneAsync("scenes/App");
    runner.RunFrame();
    ASSERT_TRUE(op->succeeded()) << op->error();
    machine = dynamic_cast<StateMachine*>(world.assets().Find("flow/app"));
    ready = dynamic_cast<State*>(world.assets().Find("flow/app/ready"));
    landing = dynamic_cast<State*>(world.assets().Find("flow/app/landing"));
    ASSERT_TRUE(machine && ready && landing);
  }

  // Clears the temporary folder even when an assertion in SetUp or in the test has failed.
  ~AuthoredStateMachineTest() override { std::filesystem::remove_all(root); }
  // Creates missing parent folders, which the scenes/ path needs. The stream is a temporary, so
  // the file is flushed and closed when the statement ends.
  void Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((root / name).parent_path());
    std::ofstream(root / name) << text;
  }

  // The process id and the test name keep tests that run in parallel out of each other's folders.
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("lumora-authored-" + std::to_string(::getpid()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  StateMachine* machine = nullptr;
  State* ready = nullptr;
  State* landing = nullptr;
};

// No test code picks a state here: the machine took its authored default while loading, and ready
// is first in the list, hence index 0.
TEST_F(AuthoredStateMachineTest, LoadedMachineStartsInItsDefaultState) {
  EXPECT_TRUE(machine->IsCurrentState(ready));
  EXPECT_EQ(machine->states.size(), 2u);
  EXPECT_EQ(machine->GetCurrentStateIndex(), 0);
}

TEST_F(AuthoredStateMachineTest, HandlerRunsAuthoredEnterAfterAFrameEndAndExitAtOnce) {
  // Landing is authored inactive, so the lookup has to include inactive objects.
  engine::SceneObject* view = world.FindObject("Landing", true);
  ASSERT_NE(view, nullptr);
  machine->ChangeToState(landing);
  EXPECT_FALSE(view->activeSelf());  // the enter waits for the end of the frame
  runner.RunFrame();
  EXPECT_TRUE(view->activeSelf());
  machine->ChangeToState(ready);
  EXPECT_FALSE(view->activeSelf());  // the exit runs inside the change
}

}  // namespace
}  // namespace lumora
