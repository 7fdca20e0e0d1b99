/*
 * Drives the face-input components with hand-written face frames and checks what they store, raise
 * or hide. A test adds a component, runs one frame to start it, then sends frames; the handlers
 * run inside Send, so results can be checked on the next line without another engine frame.
 * Everything arrives through the one tracker that the fixture registers as a service. The mouth
 * trackers also need Init before they listen, and their events belong to the class rather than the
 * object, so a test must remove its own handlers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "scripted_face_tracking.h"
#include "src/experience/b_face_utilities.h"
#include "src/experience/expression_tracking.h"
#include "src/experience/face_controller.h"
#include "src/experience/germany_mouth_tracking.h"
#include "src/experience/japan_mouth_tracking.h"

namespace lumora::testing {
namespace {

using engine::FaceFrame;

class FaceInputTest : public ::testing::Test {
 protected:
  // The service is registered before a test can add a component, because components look for the
  // tracker when they start.
  FaceInputTest() { engine::ProvideService<engine::FaceTracking>(world, tracker); }

  template <class T>
  T& Add(const char* name = "Face") {
    T& component = world.CreateObject(name).AddComponent<T>();
    runner.RunFrame();  // started
    return component;
  }

  // The order of these members matters: world is a reference obtained from runner, so runner has
  // to be built first.
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<ScriptedFaceTracking> tracker = std::make_shared<ScriptedFaceTracking>();
};

TEST_F(FaceInputTest, UtilitiesEnableTheFeaturesAndCopyTheFirstFace) {
  auto& utils = Add<BFaceUtilities>();
  EXPECT_EQ(tracker->enabledFeatures(), engine::kFaceActionUnits | engine::kFaceSmile);
  ASSERT_EQ(utils.actionunits.size(), 51u);

  FaceFrame frame = ScriptedFaceTracking::Faces(1);
  // Two different weights at two different indices, with all others 0, show that coefficients are
  // copied by position and not mixed up.
  frame.faces[0].actionUnits[static_cast<int>(expressions::JawOpen)] = 0.7f;
  frame.faces[0].actionUnits[static_cast<int>(expressions::EyeBlinkRight)] = 0.4f;
  frame.smiling = true;
  tracker->Send(frame);
  EXPECT_FLOAT_EQ(utils.getExpressionCoefficient(expressions::JawOpen), 0.7f);
  // The numeric overload reads the same array: index 38 is EyeBlinkRight, the only weight set to
  // 0.4.
  EXPECT_FLOAT_EQ(utils.getExpressionCoefficient(38), 0.4f);
  EXPECT_TRUE(utils.getIsSmiling());
  // Indices outside the coefficients read as neutral rather than past the array.
  EXPECT_EQ(utils.getExpressionCoefficient(51), 0.0f);
  EXPECT_EQ(utils.getExpressionCoefficient(-1), 0.0f);

  // A second face never changes what the first one set.
  FaceFrame two = ScriptedFaceTracking::Faces(2, 0.0f);
  // Face 0 repeats the earlier weights while face 1 holds 0.9 everywhere, so any leak from the
  // second face would turn JawOpen's 0.7 or MouthPucker's 0 into 0.9.
  two.faces[0] = frame.faces[0];
  two.faces[1].actionUnits.fill(0.9f);
  tracker->Send(two);
  EXPECT_FLOAT_EQ(utils.getExpressionCoefficient(expressions::JawOpen), 0.7f);
  EXPECT_FLOAT_EQ(utils.getExpressionCoefficient(expressions::MouthPucker), 0.0f);
}

TEST_F(FaceInputTest, AFaceLeavingTheViewIsANeutralFace) {
  auto& utils = Add<BFaceUtilities>();
  FaceFrame smiling = ScriptedFaceTracking::Faces(1, 0.8f);
  smiling.smiling = true;
  tracker->Send(smiling);
  ASSERT_FLOAT_EQ(utils.getExpressionCoefficient(expressions::MouthSmileLeft), 0.8f);

  // A frame with no faces still counts as a result and must reset all 51 coefficients, so 0.8 may
  // not linger after the face has gone.
  tracker->Send(ScriptedFaceTracking::Faces(0));
  EXPECT_FALSE(utils.getIsSmiling());
  for (int i = 0; i < 51; ++i) EXPECT_EQ(utils.getExpressionCoefficient(i), 0.0f) << i;
}

TEST_F(FaceInputTest, UtilitiesIgnoreAFrameWhoseFeaturesWereNotEnabled) {
  auto& utils = Add<BFaceUtilities>();
  tracker->Send(ScriptedFaceTracking::Faces(1, 0.5f));
  // A result from a tracker that lost its features is an error of each call: nothing changes.
  FaceFrame bare = ScriptedFaceTracking::Faces(1, 0.9f);
  bare.features = 0;
  // Raised directly because Send would overwrite features with the enabled set and hide the case
  // under test.
  tracker->OnFrameResult.Raise(bare);
  EXPECT_FLOAT_EQ(utils.getExpressionCoefficient(0), 0.5f);
}

// The three mouth trackers share one test and each raises its own class's event.
template <class T>
class MouthTrackerTest : public FaceInputTest {};
using MouthTrackers =
    ::testing::Types<germany::MouthTracking, japan::MouthTracking, ExpressionTracking>;
TYPED_TEST_SUITE(MouthTrackerTest, MouthTrackers);

TYPED_TEST(MouthTrackerTest, RaisesOnEveryFrameWhileTheMouthIsOpenPastTheThreshold) {
  // The fixture's base depends on T here, so its members need this-> and the call to Add needs the
  // template keyword.
  auto& mouth = this->template Add<TypeParam>();
  int opened = 0;
  // The handler captures a local by reference while the event outlives the test, so the token is
  // kept for the removal at the end.
  const auto token = TypeParam::OnMouthOpen.Add([&] { ++opened; });
  // A gap of 20 is well past the threshold of 8, so a count of 0 can only mean that nobody is
  // listening yet.
  this->tracker->Send(ScriptedFaceTracking::Faces(1, 0, 20));
  EXPECT_EQ(opened, 0) << "not subscribed before Init";

  mouth.Init();
  struct Case {
    float gap;
    int raised;
  };
  // The threshold is 8 landmark units, strictly: 8 is still closed.
  for (const Case& c : {Case{0, 0}, Case{7.9f, 0}, Case{8.0f, 0}, Case{8.1f, 1}, Case{30, 1}}) {
    opened = 0;
    this->tracker->Send(ScriptedFaceTracking::Faces(1, 0, c.gap));
    EXPECT_EQ(opened, c.raised) << "gap " << c.gap;
    // The distance is upper lip minus lower lip with y growing downwards: the upper points stay at
    // 300 and the lower ones move to 300 + gap, so a gap of 8.1 gives 300 - 308.1 = -8.1.
    EXPECT_NEAR(mouth.test().YPointDistances[1], -c.gap, 1e-3f);
  }
  opened = 0;
  // The event follows the state, not the change: three open frames in a row raise it three times,
  // so a listener must cope with repeats.
  for (int i = 0; i < 3; ++i) this->tracker->Send(ScriptedFaceTracking::Faces(1, 0, 12));
  EXPECT_EQ(opened, 3);

  // No face: the stored frame is cleared and nothing is raised.
  EXPECT_TRUE(mouth.test().frame().has_value());
  this->tracker->Send(ScriptedFaceTracking::Faces(0));
  EXPECT_FALSE(mouth.test().frame().has_value());

  mouth.Dispose();
  opened = 0;
  // A gap of 30 raised the event in the table above; silence now shows that Dispose unsubscribed.
  this->tracker->Send(ScriptedFaceTracking::Faces(1, 0, 30));
  EXPECT_EQ(opened, 0);
  // A destroyed tracker leaves no listener behind.
  mouth.Init();
  this->world.Destroy(mouth.sceneObject());
  this->runner.RunFrame();
  this->tracker->Send(ScriptedFaceTracking::Faces(1, 0, 30));
  EXPECT_EQ(opened, 0);
  // Checks the subscription itself, since a count of 0 alone could also come from a handler that
  // still runs but raises nothing.
  EXPECT_FALSE(this->tracker->OnFrameResult.HasListeners());
  TypeParam::OnMouthOpen.Remove(token);
}

TEST_F(FaceInputTest, OnlyItsOwnClassesEventIsRaised) {
  auto& japan = Add<japan::MouthTracking>();
  int germanOpened = 0, japaneseOpened = 0;
  // Both events are watched but only the Japanese tracker exists, so an event shared between the
  // classes would show up in germanOpened.
  const auto g = germany::MouthTracking::OnMouthOpen.Add([&] { ++germanOpened; });
  const auto j = japan::MouthTracking::OnMouthOpen.Add([&] { ++japaneseOpened; });
  japan.Init();
  tracker->Send(ScriptedFaceTracking::Faces(1, 0, 20));
  EXPECT_EQ(japaneseOpened, 1);
  EXPECT_EQ(germanOpened, 0);
  germany::MouthTracking::OnMouthOpen.Remove(g);
  japan::MouthTracking::OnMouthOpen.Remove(j);
}

TEST_F(FaceInputTest, ExpressionTrackingProcessesEachFrameAndAbortsOnAnError) {
  auto& expression = Add<ExpressionTracking>();
  expression.Init();
  int opened = 0;
  const auto token = ExpressionTracking::OnMouthOpen.Add([&] { ++opened; });
  FaceFrame frame = ScriptedFaceTracking::Faces(1, 0, 20);
  frame.smiling = true;
  tracker->Send(frame);
  EXPECT_EQ(tracker->processed, 1);
  EXPECT_TRUE(expression.Smiling);
  EXPECT_EQ(opened, 1);

  // ProcessFrame copies this text into the error it reports, and a non-empty message is what makes
  // the component give up on the frame.
  tracker->processError = "the recognizer is not ready";
  // Changed to false so that a Smiling that stays true proves the frame was dropped before its
  // values were stored.
  frame.smiling = false;
  tracker->Send(frame);
  EXPECT_TRUE(expression.Smiling) << "an error aborts the frame";
  EXPECT_EQ(opened, 1);
  ExpressionTracking::OnMouthOpen.Remove(token);
}

TEST_F(FaceInputTest, ControllersFollowTheFirstFaceAndHideWhileItIsGone) {
  engine::SceneObject& cameraObject = world.CreateObject("FaceCamera");
  cameraObject.transform().SetPosition({0, 1, -2});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  engine::SceneObject& anchor = world.CreateObject("Face");
  // The crown is a child of the anchor, and its own active flag is checked: the controller
  // switches its children off and on.
  engine::SceneObject& crown = world.CreateObject("Crown", &anchor);
  auto& controller = anchor.AddComponent<FaceController>();
  controller.faceCamera = &camera;
  auto& mesh = world.CreateObject("FaceMesh").AddComponent<FaceMeshController>();
  runner.RunFrame();
  EXPECT_FALSE(crown.activeSelf());

  FaceFrame frame = ScriptedFaceTracking::Faces(1);
  frame.faces[0].pose.position = {0.1f, 0, 0.5f};
  // The two poses differ in z, 0.5 against 0.7, so the checks can tell which one each controller
  // used.
  frame.faces[0].meshPose.position = {0.1f, 0, 0.7f};
  tracker->Send(frame);
  EXPECT_TRUE(crown.activeSelf());
  EXPECT_TRUE(controller.tracking());
  // The pose is relative to the camera, which stands unrotated at (0, 1, -2): adding (0.1, 0, 0.5)
  // gives (0.1, 1, -1.5) in the world.
  const engine::Vector3 p = anchor.transform().position();
  EXPECT_NEAR(p.x, 0.1f, 1e-5f);
  EXPECT_NEAR(p.y, 1.0f, 1e-5f);
  EXPECT_NEAR(p.z, -1.5f, 1e-5f);
  EXPECT_NEAR(mesh.transform().localPosition().z, 0.7f, 1e-5f);  // no camera: its own space

  tracker->Send(ScriptedFaceTracking::Faces(0));
  EXPECT_FALSE(crown.activeSelf());
  EXPECT_FALSE(controller.tracking());
}

}  // namespace
}  // namespace lumora::testing
