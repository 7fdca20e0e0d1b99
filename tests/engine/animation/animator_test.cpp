/*
 * Steps animators through whole frames and checks the pose, the state and the events that come
 * out. Most of the tests share a fixture whose frame is 0.1 s and whose "Ramp" moves the box by
 * one unit a second, so the expected x can be worked out from the number of frames. A test
 * completes its graph first, then calls Start(), which checks the graph and attaches the animator,
 * and then runs frames. Tests that need other owners, clips or graphs build them beside the
 * fixture's own, and the last test does without the fixture to look at faulty graphs.
 */
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator_controller.h"
#include "engine/content/engine_types.h"
#include "engine/content/messages.h"
#include "engine/content/type_builder.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace lumora::engine {
namespace {

// Records the authored method an animation event calls.
class EventProbe : public Component {
 public:
  std::vector<std::string> calls;
  void Footstep(const std::string& side) { calls.push_back(side); }
  // The string is what ties a clip's event to the method: an event carrying "Footstep" reaches it
  // by that name, with the event's text as the argument.
  static void Describe(TypeBuilder<EventProbe>& t) { t.method("Footstep", &EventProbe::Footstep); }
};

// What the box's x was in Update and in LateUpdate of the last frame.
class OrderProbe : public Component {
 public:
  Ref<SceneObject> box;
  // The ramp never gives -1, so a probe that did not run is told apart from a box at 0.
  float inUpdate = -1, inLateUpdate = -1;
  void Update() override { inUpdate = box->transform().localPosition().x; }
  void LateUpdate() override { inLateUpdate = box->transform().localPosition().x; }
};

// Duration 0 switches within one frame. No exit time is set here; a test that wants one sets
// hasExitTime and exitTime on the result.
AnimatorTransition On(std::string to, std::vector<AnimatorCondition> conditions,
                      float duration = 0) {
  AnimatorTransition t;
  t.destination = std::move(to);
  t.conditions = std::move(conditions);
  t.duration = duration;
  return t;
}

AnimatorCondition If(std::string parameter) {
  return {std::move(parameter), AnimatorConditionMode::If, 0};
}

// An animator on "Rig" moving its child "Box" along x: state "Ramp" goes 0 -> 1 in a second,
// state "High" holds 10; "Low" holds -10.
struct AnimatorFixture : ::testing::Test {
  FrameRunner runner{0.1};
  // Members initialise in the order they are declared, and each of these uses earlier ones: the
  // world comes from the runner, the assets from the world, and Clip() creates through assets.
  // Reordering them would use references that are not bound yet.
  World& world = runner.world();
  AssetDatabase& assets = world.assets();
  SceneObject& rig = world.CreateObject("Rig");
  SceneObject& box = world.CreateObject("Box", &rig);
  AnimationClip& ramp = Clip("ramp", AnimationCurve::Linear(0, 0, 1, 1));
  AnimationClip& high = Clip("high", AnimationCurve::Constant(0, 1, 10));
  AnimationClip& low = Clip("low", AnimationCurve::Constant(0, 1, -10));
  AnimatorController& controller = assets.Create<AnimatorController>("controller");

  // The curve's path "Box" is relative to the object that carries the animator, so it finds the
  // box from "Rig". Refresh() follows each change to a clip's curves, tracks or events in these
  // tests; a test that edits ramp.events has to call it again.
  AnimationClip& Clip(const std::string& name, AnimationCurve curve) {
    auto& clip = assets.Create<AnimationClip>(name);
    clip.curves.push_back({"Box", "position.x", std::move(curve)});
    clip.Refresh();
    return clip;
  }
  // Builds the three states on first use and returns the same layer afterwards. A controller that
  // already has a layer is left alone, which lets a test bring its own base layer and still call
  // Start(). Adding a layer may move the elements, so don't hold the reference across a push_back.
  AnimatorLayer& BaseLayer() {
    if (controller.layers.empty()) {
      AnimatorLayer layer;
      layer.name = "Base";
      // In order: name, clip, speed, loop, transitions. "Ramp" comes first and is the state an
      // animator starts in.
      layer.states = {
          {"Ramp", &ramp, 1, true, {}}, {"High", &high, 1, true, {}}, {"Low", &low, 1, true, {}}};
      controller.layers.push_back(std::move(layer));
    }
    return controller.layers[0];
  }
  AnimatorState& State(const std::string& name) {
    for (auto& s : BaseLayer().states) {
      if (s.name == name) return s;
    }
    // Throwing makes a misspelt state name fail the test instead of quietly editing nothing.
    throw std::logic_error("no state " + name);
  }
  void Parameter(std::string name, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = type;
    controller.parameters.push_back(p);
  }
  // Call this once the graph is complete: Problems() sees only what is there by now, so a
  // transition added later goes unchecked. Parameters are set on the returned animator, after its
  // controller is assigned.
  Animator& Start() {
    BaseLayer();
    EXPECT_TRUE(controller.Problems().empty());
    auto& animator = rig.AddComponent<Animator>();
    animator.controller = &controller;
    return animator;
  }
  float x() const { return box.transform().localPosition().x; }
  std::string current(const Animator& a, int layer = 0) const {
    return a.GetCurrentAnimatorStateInfo(layer).name;
  }
};

TEST_F(AnimatorFixture, ATriggerWaitsForTheExitTimeAndIsConsumedByTheTransition) {
  Parameter("Go", AnimatorParameterType::Trigger);
  // Needs both the trigger and the exit time. The trigger is set early, at 0.1, to show that it
  // waits without being lost.
  AnimatorTransition toHigh = On("High", {If("Go")}, 0.2f);
  toHigh.hasExitTime = true;
  toHigh.exitTime = 0.75f;
  State("Ramp").transitions.push_back(toHigh);
  Animator& animator = Start();
  runner.RunFrame();  // Ramp at 0.1
  animator.SetTrigger("Go");
  runner.RunFrames(6);  // 0.7: the exit time is still ahead
  EXPECT_FALSE(animator.IsInTransition(0));
  EXPECT_TRUE(animator.GetBool("Go"));
  runner.RunFrame();  // 0.8 passes 0.75
  EXPECT_TRUE(animator.IsInTransition(0));
  EXPECT_FALSE(animator.GetBool("Go")) << "the transition consumes its trigger";
  EXPECT_EQ(animator.GetNextAnimatorStateInfo(0).name, "High");
  // The fade of 0.2 s began in the frame that passed 0.75, so two frames of 0.1 s complete it.
  runner.RunFrames(2);
  EXPECT_FALSE(animator.IsInTransition(0));
  EXPECT_EQ(current(animator), "High");
  EXPECT_FLOAT_EQ(x(), 10);
}

TEST_F(AnimatorFixture, ALoopingStateReachesAnExitTimeOnceInEveryLoop) {
  Parameter("Go", AnimatorParameterType::Trigger);
  AnimatorTransition toHigh = On("High", {If("Go")});
  toHigh.hasExitTime = true;
  toHigh.exitTime = 0.5f;
  State("Ramp").transitions.push_back(toHigh);
  Animator& animator = Start();
  // The trigger comes at 0.7, after this loop's exit point at 0.5. The next chance is 0.5 into the
  // second loop, at 1.5 in all, so 1.4 must still show "Ramp".
  runner.RunFrames(7);  // 0.7: this loop's exit point has passed
  animator.SetTrigger("Go");
  runner.RunFrames(7);  // 1.4
  EXPECT_EQ(current(animator), "Ramp");
  runner.RunFrame();  // 1.5
  // Tenths added up in floating point may land just short of 1.5, so the state is checked only
  // after one more frame.
  runner.RunFrame();  // 1.6 has passed 1.5
  EXPECT_EQ(current(animator), "High");
}

TEST_F(AnimatorFixture, CrossFadeWeightsFollowTheFadeTime) {
  Parameter("Go", AnimatorParameterType::Trigger);
  // A fade of 0.4 s gains 0.25 of weight in each 0.1 s frame.
  State("Ramp").transitions.push_back(On("High", {If("Go")}, 0.4f));
  Animator& animator = Start();
  animator.SetTrigger("Go");
  runner.RunFrame();  // Ramp at 0.1; the fade starts
  ASSERT_TRUE(animator.IsInTransition(0));
  // The frame that starts the fade adds nothing to it: the weight is still 0 and "High" is at time
  // 0.
  EXPECT_FLOAT_EQ(animator.TransitionWeight(0), 0);
  struct Case {
    float weight;  // of High after the frame
    float ramp;    // Ramp's value then
  };
  for (const Case& c : {Case{0.25f, 0.2f}, Case{0.5f, 0.3f}, Case{0.75f, 0.4f}}) {
    runner.RunFrame();
    EXPECT_NEAR(animator.TransitionWeight(0), c.weight, 1e-5f);
    // Both states go on playing while they mix. In the first case the ramp is at 0.2 and "High"
    // weighs 0.25, so x is 0.75 * 0.2 + 0.25 * 10 = 2.65.
    EXPECT_NEAR(x(), (1 - c.weight) * c.ramp + c.weight * 10, 1e-4f);
  }
  runner.RunFrame();
  EXPECT_FALSE(animator.IsInTransition(0));
  EXPECT_FLOAT_EQ(x(), 10);
  // Four frames have passed since the fade began, so the one-second clip is at 0.4; a destination
  // started only at the end of the fade would read 0.
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-5f)
      << "the destination played during the fade";
}

TEST_F(AnimatorFixture, OneTriggerMakesOneTransition) {
  Parameter("Go", AnimatorParameterType::Trigger);
  // The two states point at each other on the same trigger, so the way back is open as soon as
  // "High" is reached. Only a newly set trigger may take it.
  State("Ramp").transitions.push_back(On("High", {If("Go")}));
  State("High").transitions.push_back(On("Ramp", {If("Go")}));
  Animator& animator = Start();
  animator.SetTrigger("Go");
  runner.RunFrames(3);
  EXPECT_EQ(current(animator), "High");

  animator.SetTrigger("Go");
  // Set and reset between two frames, the trigger is already clear when the transitions are next
  // looked at.
  animator.ResetTrigger("Go");
  runner.RunFrame();
  EXPECT_EQ(current(animator), "High") << "a reset trigger moves nothing";
}

TEST_F(AnimatorFixture, ConditionsOnBoolsIntsAndFloats) {
  Parameter("On", AnimatorParameterType::Bool);
  Parameter("Count", AnimatorParameterType::Int);
  Parameter("Speed", AnimatorParameterType::Float);
  // One condition on the transition from "Ramp" to "High". The function sets the parameter before
  // the single frame that is run, and moves says whether that frame reaches "High". The two cases
  // with an empty function rely on a bool that was never set being false.
  struct Case {
    const char* name;
    AnimatorCondition condition;
    std::function<void(Animator&)> set;
    bool moves;
  };
  const std::vector<Case> cases = {
      {"bool true",
       {"On", AnimatorConditionMode::If, 0},
       [](Animator& a) { a.SetBool("On", true); },
       true},
      {"bool false", {"On", AnimatorConditionMode::If, 0}, [](Animator&) {}, false},
      {"bool not", {"On", AnimatorConditionMode::IfNot, 0}, [](Animator&) {}, true},
      {"int equal",
       {"Count", AnimatorConditionMode::Equals, 3},
       [](Animator& a) { a.SetInteger("Count", 3); },
       true},
      {"int unequal",
       {"Count", AnimatorConditionMode::Equals, 3},
       [](Animator& a) { a.SetInteger("Count", 2); },
       false},
      {"int not equal",
       {"Count", AnimatorConditionMode::NotEqual, 3},
       [](Animator& a) { a.SetInteger("Count", 2); },
       true},
      {"int greater",
       {"Count", AnimatorConditionMode::Greater, 3},
       [](Animator& a) { a.SetInteger("Count", 3); },
       false},
      {"float greater",
       {"Speed", AnimatorConditionMode::Greater, 0.5f},
       [](Animator& a) { a.SetFloat("Speed", 0.6f); },
       true},
      {"float less",
       {"Speed", AnimatorConditionMode::Less, 0.5f},
       [](Animator& a) { a.SetFloat("Speed", 0.6f); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned, not appended, so the condition of the case before is gone.
    State("Ramp").transitions = {On("High", {c.condition})};
    // A new owner and animator for each case, so no parameter value carries over. The owner has no
    // child "Box" and nothing is posed; only the state's name is checked.
    SceneObject& owner = world.CreateObject("Owner");
    auto& animator = owner.AddComponent<Animator>();
    animator.controller = &controller;
    c.set(animator);
    runner.RunFrame();
    // Greater is strict: a count of 3 against a threshold of 3 stays in "Ramp".
    EXPECT_EQ(current(animator), c.moves ? "High" : "Ramp");
    world.Destroy(owner);
  }
}

TEST_F(AnimatorFixture, AnyStateTransitionsLeaveEveryStateButTheirTarget) {
  Parameter("Fall", AnimatorParameterType::Trigger);
  // Belongs to the layer, not to one state, so it applies in "High" although that state has no
  // transitions of its own.
  BaseLayer().anyStateTransitions.push_back(On("Low", {If("Fall")}));
  Animator& animator = Start();
  animator.Play("High");
  animator.SetTrigger("Fall");
  runner.RunFrame();
  EXPECT_EQ(current(animator), "Low");
  EXPECT_FLOAT_EQ(x(), -10);
  animator.SetTrigger("Fall");
  runner.RunFrame();
  EXPECT_EQ(current(animator), "Low");
  // The first frame entered "Low" at time 0 and the second brought it to 0.1. Had the second
  // trigger restarted the state, this would read 0.
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-5f)
      << "not restarted by a transition into itself";
}

TEST_F(AnimatorFixture, PlayJumpsToANormalizedTime) {
  Animator& animator = Start();
  animator.Play("Ramp", 0, 0.5f);
  // Play takes effect at once: the new time can be read before any frame has run. The next frame
  // then adds its 0.1, giving 0.6.
  EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  runner.RunFrame();
  EXPECT_NEAR(x(), 0.6f, 1e-5f);
  animator.Play("Ramp");  // already playing: the time is kept
  runner.RunFrame();
  EXPECT_NEAR(x(), 0.7f, 1e-5f);
  // An explicit time, even 0, is a jump; leaving it out, as above, keeps the time of a state that
  // is already playing.
  animator.Play("High", 0, 0);
  EXPECT_EQ(current(animator), "High");
  EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST_F(AnimatorFixture, AnimatorsStepAfterUpdateAndBeforeLateUpdate) {
  auto& probe = world.CreateObject("Probe").AddComponent<OrderProbe>();
  // Must be set before the first frame, as the probe uses the box without a check.
  probe.box = &box;
  Start();
  // Two frames, because the first Update has no animated pose before it. In the second, Update
  // reads 0.1 and LateUpdate 0.2.
  runner.RunFrames(2);
  EXPECT_NEAR(probe.inUpdate, 0.1f, 1e-5f) << "Update sees the last frame's pose";
  EXPECT_NEAR(probe.inLateUpdate, 0.2f, 1e-5f) << "LateUpdate sees this frame's";
}

TEST_F(AnimatorFixture, SpeedScalesTheAnimatorAndTheState) {
  State("Ramp").speed = 0.5f;
  Animator& animator = Start();
  animator.speed = 2;
  runner.RunFrames(3);
  // The speeds multiply: 2 * 0.5 = 1, so three frames reach 0.3. Without the state's factor it
  // would be 0.6, without the animator's 0.15.
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-5f);
  EXPECT_NEAR(x(), 0.3f, 1e-5f);
}

TEST_F(AnimatorFixture, ALayerMixesOverTheOnesBelowByItsWeight) {
  // Called for its side effect: the base layer has to be at index 0 before "Top" is added. With
  // "Top" there first, BaseLayer() would return it and never build the base.
  BaseLayer();
  AnimatorLayer top;
  top.name = "Top";
  top.weight = 0.25f;
  top.states = {{"High", &high, 1, true, {}}};
  controller.layers.push_back(top);
  Animator& animator = Start();
  animator.Play("Low");
  runner.RunFrame();
  // A quarter of the way from -10 to 10, which is -5. At weight 1, below, nothing of the lower
  // layer is left.
  EXPECT_NEAR(x(), -10 + (10 - -10) * 0.25f, 1e-4f);
  animator.SetLayerWeight(1, 1);
  runner.RunFrame();
  EXPECT_FLOAT_EQ(x(), 10);
  animator.SetLayerWeight(0, 0);  // the base layer counts whole whatever it is told
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(0), 1);
}

// A quarter turn about y stored as -q is the same rotation as q: mixed with the rest pose,
// in a cross-fade or under a layer of half weight, the box turns part of the way towards it,
// never the other way round.
TEST_F(AnimatorFixture, RotationsMixOnTheSameHemisphere) {
  auto rotation = [&](const std::string& name, Quaternion q) -> AnimationClip& {
    auto& clip = assets.Create<AnimationClip>(name);
    TransformTrack track;
    track.path = "Box";
    track.property = TrackProperty::Rotation;
    track.times = {0, 1};
    // Four floats to a key, x, y, z, w. Both keys hold the same rotation, so the clip is constant
    // over its second.
    track.values = {q.x, q.y, q.z, q.w, q.x, q.y, q.z, q.w};
    clip.tracks.push_back(track);
    clip.Refresh();
    return clip;
  };
  const Quaternion turn = Quaternion::AngleAxis(90, {0, 1, 0});
  AnimationClip& rest = rotation("rest", Quaternion::Identity());
  // Negating all four components leaves the rotation as it was but puts the quaternion on the
  // other side of the sphere, where a plain component mix takes the long way round.
  AnimationClip& flipped = rotation("flipped", {-turn.x, -turn.y, -turn.z, -turn.w});
  Parameter("Go", AnimatorParameterType::Trigger);
  AnimatorLayer base;
  base.name = "Base";
  base.states = {{"Rest", &rest, 1, true, {On("Turned", {If("Go")}, 1.0f)}},
                 {"Turned", &flipped, 1, true, {}}};
  controller.layers.push_back(base);
  AnimatorLayer top;
  top.name = "Top";
  // Weight 0 keeps this layer out of the cross-fade part; the second part raises it.
  top.weight = 0;
  top.states = {{"Turned", &flipped, 1, true, {}}};
  controller.layers.push_back(top);
  Animator& animator = Start();
  // Where the box's forward points: x > 0 is a turn towards the quarter turn.
  auto facing = [&] { return box.transform().localRotation() * Vector3{0, 0, 1}; };

  animator.SetTrigger("Go");
  runner.RunFrames(5);  // half-way through the one-second cross-fade
  // The frame that starts the fade adds no weight, so five frames give 0.4, a turn of about 36
  // degrees with x and z both well above 0.3. Mixing without the sign change would swing the box
  // backwards and make x negative: at half weight it would be turned by -135 degrees, with x and z
  // both near -0.71.
  EXPECT_GT(facing().x, 0.3f) << "cross-fade";
  EXPECT_GT(facing().z, 0.3f) << "cross-fade";

  animator.Play("Rest", 0, 0);
  animator.SetLayerWeight(1, 0.5f);
  runner.RunFrame();
  // Half of a quarter turn is 45 degrees, so x and z are both about 0.707.
  EXPECT_NEAR(facing().x, std::sin(3.14159265f / 4), 1e-3f) << "half-weight layer";
  EXPECT_NEAR(facing().z, std::cos(3.14159265f / 4), 1e-3f) << "half-weight layer";
}

TEST_F(AnimatorFixture, EventsFireOncePerPassEvenAcrossALongFrame) {
  auto registry = std::make_shared<TypeRegistry>();
  // The registry has to know the engine's own types as well as the probe, and messages are enabled
  // with it before the probe is added.
  RegisterEngineTypes(*registry);
  registry->Register<EventProbe>("EventProbe");
  EnableMessages(world, registry);
  auto& probe = rig.AddComponent<EventProbe>();
  // Listed out of time order on purpose; the calls are expected in time order, "start" before
  // "left".
  ramp.events = {{0.5f, "Footstep", "left"}, {0.0f, "Footstep", "start"}};
  ramp.Refresh();
  Animator& animator = Start();
  std::vector<float> raised;
  // Each event goes out both ways, to the listener here and to the authored method, so the two
  // counts must agree at the end.
  animator.OnAnimationEvent.Add([&](const AnimationEvent& e) { raised.push_back(e.time); });

  runner.SetDelta(0.125);  // exact in binary, so the loop ends exactly at 1
  runner.RunFrames(8);     // [0, 1): start, left
  // A frame covers its start but not its end. Time 1 is reached here, yet the "start" of the
  // second loop belongs to the next frame.
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"start", "left"}));
  // Raised first so that the world's limit on a frame's length does not cut the 2.5 s step short.
  world.SetMaximumDeltaTime(10);
  runner.SetDelta(2.5);  // one frame over [1, 3.5): two loops and a half
  runner.RunFrame();
  // The long frame adds five calls: start at 1, left at 1.5, start at 2, left at 2.5 and start at
  // 3. The "left" at 3.5 is the excluded end and goes to the following frame.
  EXPECT_EQ(probe.calls,
            (std::vector<std::string>{"start", "left", "start", "left", "start", "left", "start"}));
  EXPECT_EQ(raised.size(), probe.calls.size());
  runner.SetDelta(0.125);
  runner.RunFrame();  // [3.5, 3.625): the half-way event of the fourth loop
  EXPECT_EQ(probe.calls.size(), 8u);
  // This frame covers [3.625, 3.75), where no event lies; the one at 3.5 must not go out again.
  runner.RunFrame();
  EXPECT_EQ(probe.calls.size(), 8u);
}

TEST_F(AnimatorFixture, AnEventsReceiverMayChangeTheAnimator) {
  // Both times lie in the first frame, [0, 0.1), so "Again" is still to come when the receiver of
  // "Swap" replaces the graph.
  ramp.events = {{0.0f, "Swap", ""}, {0.05f, "Again", ""}};
  ramp.Refresh();
  auto& bigger = assets.Create<AnimatorController>("bigger");
  AnimatorLayer a, b;
  a.states = {{"High", &high, 1, true, {}}};
  b.states = {{"Low", &low, 1, true, {}}};
  bigger.layers = {a, b};
  Animator& animator = Start();
  std::vector<std::string> seen;
  animator.OnAnimationEvent.Add([&](const AnimationEvent& e) {
    seen.push_back(e.function);
    // The clip whose events are being sent no longer belongs to the animator's graph after this
    // line. "Again" must still arrive, and it runs this same code a second time.
    animator.controller = &bigger;  // a new graph in the middle of the events
    animator.Play("High");
  });
  runner.RunFrames(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"Swap", "Again"})) << "the frame's events all go out";
  EXPECT_EQ(animator.layerCount(), 2);
  EXPECT_EQ(current(animator), "High");
  // No one played a state on layer 1, so it is in its first one.
  EXPECT_EQ(current(animator, 1), "Low");
  // One more frame after the rig is destroyed checks that stepping copes with an animator that has
  // gone.
  world.Destroy(rig);
  runner.RunFrame();
}

TEST_F(AnimatorFixture, AnEventOfAClipThatDoesNotLoopFiresOnce) {
  // The event sits exactly on the clip's end. In a looping state that moment would belong to the
  // next loop; here there is none, so the end itself has to count.
  ramp.events = {{1.0f, "Done", ""}};
  ramp.Refresh();
  State("Ramp").loop = false;
  Animator& animator = Start();
  int fired = 0;
  animator.OnAnimationEvent.Add([&](const AnimationEvent&) { ++fired; });
  // Three seconds for a clip of one: the time left over must neither repeat the event nor move the
  // box off its last value.
  runner.RunFrames(30);
  EXPECT_EQ(fired, 1);
  EXPECT_FLOAT_EQ(x(), 1) << "held at its last key";
}

// Every kind of curve property reaches its target: a clip holding the value 0.25 (and 1 for
// the active flag) leaves exactly that in the field.
TEST_F(AnimatorFixture, CurvesDriveTransformsMaterialsUiFieldsAndActiveFlags) {
  // setUp adds the component the property lives on and is empty where the transform is enough,
  // which is why it is tested before the call. "alpha" is listed twice because it drives a
  // CanvasGroup's alpha or an Image's colour, whichever the target has.
  struct Case {
    const char* property;
    std::function<void(SceneObject&)> setUp;
    std::function<float(SceneObject&)> read;
  };
  auto renderer = [](SceneObject& o) -> MeshRenderer& { return *o.GetComponent<MeshRenderer>(); };
  const std::vector<Case> cases = {
      {"position.y", {}, [](SceneObject& o) { return o.transform().localPosition().y; }},
      {"rotation.z", {}, [](SceneObject& o) { return o.transform().localEulerAngles().z; }},
      {"scale.z", {}, [](SceneObject& o) { return o.transform().localScale().z; }},
      {"material._Fill", [](SceneObject& o) { o.AddComponent<MeshRenderer>(); },
       [&](SceneObject& o) { return renderer(o).material().GetFloat("_Fill"); }},
      {"material._Color.g", [](SceneObject& o) { o.AddComponent<MeshRenderer>(); },
       [&](SceneObject& o) { return renderer(o).material().color().g; }},
      {"alpha", [](SceneObject& o) { o.AddComponent<CanvasGroup>(); },
       [](SceneObject& o) { return o.GetComponent<CanvasGroup>()->alpha; }},
      {"alpha", [](SceneObject& o) { o.AddComponent<Image>(); },
       [](SceneObject& o) { return o.GetComponent<Image>()->color.a; }},
      {"color.b", [](SceneObject& o) { o.AddComponent<Image>(); },
       [](SceneObject& o) { return o.GetComponent<Image>()->color.b; }},
      {"fill", [](SceneObject& o) { o.AddComponent<Image>(); },
       [](SceneObject& o) { return o.GetComponent<Image>()->fillAmount(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    SceneObject& owner = world.CreateObject("Owner");
    SceneObject& target = world.CreateObject("Target", &owner);
    SceneObject& other = world.CreateObject("Other", &owner);
    if (c.setUp) c.setUp(target);
    auto& clip = assets.Create<AnimationClip>();
    // Paths start at "Owner", which carries the animator. The active curve holds 0 and switches
    // "Other" off. The last path matches no object; it must be passed over without stopping the
    // curves before it.
    clip.curves = {{"Target", c.property, AnimationCurve::Constant(0, 1, 0.25f)},
                   {"Other", "active", AnimationCurve::Constant(0, 1, 0)},
                   {"Missing/Child", "position.x", AnimationCurve::Constant(0, 1, 3)}};
    clip.Refresh();
    auto& local = assets.Create<AnimatorController>();
    AnimatorLayer layer;
    layer.states = {{"Only", &clip, 1, true, {}}};
    local.layers.push_back(layer);
    auto& animator = owner.AddComponent<Animator>();
    animator.controller = &local;
    runner.RunFrame();
    EXPECT_NEAR(c.read(target), 0.25f, 1e-4f);
    EXPECT_FALSE(other.activeSelf());
    world.Destroy(owner);
  }
}

TEST(AnimatorController, NamesWhatIsWrongWithTheGraph) {
  FrameRunner runner;
  auto& controller = runner.world().assets().Create<AnimatorController>("c");
  controller.parameters = {{"Speed", AnimatorParameterType::Float, 0, 0, false}};
  AnimatorLayer layer;
  layer.name = "Base";
  // "Idle" has no clip, which is not reported as a problem. Its first transition earns two
  // messages: "Run" does not exist yet, and nothing limits when the transition may fire.
  layer.states = {{"Idle", {}, 1, true, {On("Run", {})}}};
  layer.states[0].transitions.push_back(On("Idle", {{"Speed", AnimatorConditionMode::If, 0}}));
  layer.states[0].transitions.push_back(On("Idle", {{"Jump", AnimatorConditionMode::If, 0}}));
  controller.layers.push_back(layer);
  EXPECT_EQ(controller.Problems(),
            (std::vector<std::string>{
                "layer 'Base': transition from 'Idle' to unknown state 'Run'",
                "layer 'Base': transition from 'Idle' to 'Run' has neither an exit time nor a "
                "condition",
                "layer 'Base': transition from 'Idle' tests parameter 'Speed' in a way its type "
                "does not allow",
                "layer 'Base': transition from 'Idle' tests unknown parameter 'Jump'"}));

  // None of them fires: not every frame, not on a float read as a bool.
  controller.layers[0].states.push_back({"Run", {}, 1, true, {}});
  // "Run" exists now, so an unknown target can no longer be what holds the animator back. What
  // remains is a transition without any condition and one that tests a float as a bool.
  controller.layers[0].states[0].transitions = {
      On("Run", {}), On("Run", {{"Speed", AnimatorConditionMode::If, 0}})};
  auto& animator = runner.world().CreateObject("Runner").AddComponent<Animator>();
  animator.controller = &controller;
  // Not zero, so reading the float as a bool would let the second transition through.
  animator.SetFloat("Speed", 1);
  runner.RunFrames(3);
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).name, "Idle");
}

}  // namespace
}  // namespace lumora::engine
