/*
 * Checks a state machine asset and the scene handlers that listen to it. A change updates the
 * current and previous state and raises OnStateChange inside the call with both states as
 * arguments. Handlers turn that into an exit action at once and an enter action after a set number
 * of frames, so the tests compare the journal before and after running frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "src/framework/state_handler.h"
#include "src/framework/state_machine.h"
#include "support/recorder.h"

namespace lumora {
namespace {

using engine::FrameRunner;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Journal;

class StateMachineTest : public ::testing::Test {
 protected:
  StateMachineTest() {
    auto& db = world.assets();
    idle = &db.Create<State>("idle");
    run = &db.Create<State>("run");
    stop = &db.Create<State>("stop");
    auto machineAsset = std::make_unique<StateMachine>();
    // The position in this list is the state's index: idle is 0, run is 1 and stop is 2.
    machineAsset->states = {idle, run, stop};
    machineAsset->defaultState = idle;
    // The database takes ownership and the test keeps a plain pointer. The default state must be
    // filled in before this, since idle is expected to be current with no further call.
    machine = static_cast<StateMachine*>(db.Add(std::move(machineAsset)));
  }

  // A handler of `state` on a new object; its enter/exit actions write to the journal.
  StateHandler& Handler(const std::string& name, State* state, int delay = 1) {
    engine::SceneObject& o = world.CreateObject(name);
    // Kept inactive until the fields and listeners are set, so the handler wakes with its machine,
    // state and delay in place.
    o.SetActive(false);
    auto& h = o.AddComponent<StateHandler>();
    h.stateMachine = machine;
    h.state = state;
    h.onEnterFrameDelay = delay;
    // The name is captured by value because the listener outlives this call.
    h.OnStateEnterEvent.AddListener([this, name] { journal.Add(name + ".enter"); });
    h.OnStateExitEvent.AddListener([this, name] { journal.Add(name + ".exit"); });
    o.SetActive(true);
    return h;
  }

  Journal journal;  // outlives the world, whose teardown still reports hooks
  FrameRunner runner;
  engine::World& world = runner.world();
  State* idle;
  State* run;
  State* stop;
  StateMachine* machine;
};

TEST_F(StateMachineTest, LoadingStartsInTheDefaultState) {
  EXPECT_TRUE(machine->IsCurrentState(idle));
  EXPECT_TRUE(machine->IsPreviousState(idle));
  EXPECT_EQ(machine->GetCurrentStateIndex(), 0);
  machine->ChangeToState(stop);
  EXPECT_EQ(machine->GetCurrentStateIndex(), 2);
  auto& outsider = world.assets().Create<State>("outsider");
  // A state outside the list is still accepted as current, but has no position, so the index reads
  // -1.
  machine->ChangeToState(&outsider);
  EXPECT_EQ(machine->GetCurrentStateIndex(), -1);
  // Null selects the default state, which brings the index back to 0.
  machine->ChangeToState(nullptr);
  EXPECT_EQ(machine->GetCurrentStateIndex(), 0);
}

TEST_F(StateMachineTest, ChangingToTheCurrentStateDoesNothing) {
  int raised = 0;
  machine->OnStateChange.Add([&](State*, State*) { ++raised; });
  machine->ChangeToState(run);
  machine->ChangeToState(run);
  EXPECT_EQ(raised, 1);
  // Had the repeated change been carried out, the previous state would now be run instead of idle.
  EXPECT_TRUE(machine->IsPreviousState(idle));
}

TEST_F(StateMachineTest, PreviousStateSwapsAndResetIsSilent) {
  int raised = 0;
  machine->OnStateChange.Add([&](State*, State*) { ++raised; });
  machine->Reset();
  machine->ChangeToPreviousState();  // previous equals current: nothing visible
  EXPECT_EQ(raised, 0);
  machine->ChangeToState(run);
  machine->ChangeToPreviousState();
  EXPECT_TRUE(machine->IsCurrentState(idle));
  machine->ChangeToPreviousState();
  EXPECT_TRUE(machine->IsCurrentState(run));
  machine->Reset();
  EXPECT_TRUE(machine->IsCurrentState(idle));
  // The three raises are idle to run, back to idle, and back to run. Neither Reset adds one.
  EXPECT_EQ(raised, 3);
}

TEST_F(StateMachineTest, NestedChangeIsVisibleToTheRemainingListeners) {
  std::vector<std::string> seen;
  machine->OnStateChange.Add([&](State* current, State*) {
    if (current == run) machine->ChangeToState(stop);
  });
  machine->OnStateChange.Add([&](State* current, State* previous) {
    seen.push_back(current->name() + "<" + previous->name() + " now " +
                   machine->GetCurrentState()->name());
  });
  machine->ChangeToState(run);
  // The nested change reaches the second listener first; the outer raise then goes on with
  // its own arguments while the machine already shows the nested state.
  EXPECT_THAT(seen, ElementsAre("stop<run now stop", "run<idle now stop"));
}

TEST_F(StateMachineTest, HandlersRunTheirActionsAtTheEndOfTheFrame) {
  Handler("runA", run);
  Handler("runB", run);
  Handler("other", stop);
  machine->ChangeToState(run);
  // With the default delay of 1 nothing has run yet when the change returns; the enter lines come
  // with the next frame. The exits further down need no frame.
  EXPECT_THAT(journal.lines, IsEmpty());
  runner.RunFrame();
  EXPECT_THAT(journal.Take(), ElementsAre("runA.enter", "runB.enter"));
  machine->ChangeToState(idle);
  EXPECT_THAT(journal.Take(), ElementsAre("runA.exit", "runB.exit"));
}

TEST_F(StateMachineTest, ZeroDelayEntersInsideTheChange) {
  Handler("now", run, 0);
  Handler("later", run, 2);
  machine->ChangeToState(run);
  EXPECT_THAT(journal.Take(), ElementsAre("now.enter"));
  // A delay of 2 means the second frame after the change, so this first one must leave the journal
  // empty.
  runner.RunFrame();
  EXPECT_THAT(journal.Take(), IsEmpty());
  runner.RunFrame();
  EXPECT_THAT(journal.Take(), ElementsAre("later.enter"));
}

TEST_F(StateMachineTest, InactiveHandlerNeverEntersButStillExits) {
  StateHandler& h = Handler("h", run, 0);
  // Inactive at the moment of the change, the handler loses its enter for good, even with delay 0.
  // It keeps listening, so the later exit is still reported.
  h.sceneObject().SetActive(false);
  machine->ChangeToState(run);
  h.sceneObject().SetActive(true);
  runner.RunFrames(3);
  EXPECT_THAT(journal.Take(), IsEmpty()) << "the missed enter is not made up";
  machine->ChangeToState(idle);
  EXPECT_THAT(journal.Take(), ElementsAre("h.exit"));
}

// An exit does not cancel an enter that is already waiting. The journal therefore shows exit
// before enter, although the machine has returned to idle by then.
TEST_F(StateMachineTest, PendingEnterStillRunsAfterAQuickExit) {
  Handler("h", run);
  machine->ChangeToState(run);
  machine->ChangeToState(idle);
  runner.RunFrame();
  EXPECT_THAT(journal.Take(), ElementsAre("h.exit", "h.enter"));
}

TEST_F(StateMachineTest, DispatchAfterResetRunsExitThenEnterOfTheDefault) {
  Handler("idle", idle, 0);
  machine->ChangeToState(run);
  // Throws away the exit caused by leaving idle, so only the dispatch is measured.
  journal.Take();
  machine->Reset();
  // Reset itself raised nothing. The explicit dispatch presents idle as both previous and current
  // state, so the same handler runs its exit and its enter.
  machine->DispatchOnStateChange();
  EXPECT_THAT(journal.Take(), ElementsAre("idle.exit", "idle.enter"));
}

TEST_F(StateMachineTest, DestroyedHandlerStopsListening) {
  StateHandler& h = Handler("h", run, 0);
  world.Destroy(h.sceneObject());
  runner.RunFrame();
  machine->ChangeToState(run);
  EXPECT_THAT(journal.Take(), IsEmpty());
  // The listener has to be removed from the machine, because the asset lives on after the
  // handler's object is gone.
  EXPECT_EQ(machine->OnStateChange.ListenerCount(), 0u);
}

}  // namespace
}  // namespace lumora
