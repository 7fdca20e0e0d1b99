/*
 * Drives the simulated face tracker through whole engine frames and checks the results it
 * publishes. A test sets a pose with a text command, runs a frame and then reads the last frame's
 * landmarks, action units, pose and smile flag. The fixture owns the frame runner, and the tracker
 * is attached to that runner's world, so a new pose shows in the results after the next frame has
 * run. A second fixture adds a headless renderer and compares the drawn camera picture with stored
 * images.
 */
#include "platform/face/simulated_face_tracking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../render/golden.h"
#include "../render/software_gl.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/render/render_system.h"
#include "platform/face/face_pose_command.h"
#include "platform/render/gl_renderer.h"

namespace lumora::platform {
namespace {

using engine::FaceActionUnit;

// Landmarks lie in one flat array as x, y pairs, so point n has its y at 2 * n + 1: point 66 is
// read at index 133 and point 62 at 125. The result is positive when point 66 lies below point 62
// in the picture.
float InnerLipGap(const engine::FaceRecord& face) {
  return face.landmarks[2 * 66 + 1] - face.landmarks[2 * 62 + 1];  // image y grows downwards
}

// The members are built in declaration order: the runner first, then the reference to its world,
// then the tracker attached to that world. Moving face above world would attach it through an
// unbound reference.
class SimulatedFaceTest : public ::testing::Test {
 protected:
  SimulatedFaceTest() : face(SimulatedFaceTracking::Attach(world)) {
    engine::FaceError error;
    face->EnableFeatures(engine::kFaceActionUnits | engine::kFaceSmile, error);
  }
  // Runs one frame before reading, so each call advances the world. Tests that compare two poses
  // copy the FaceRecord out, because the next call may replace what this reference shows.
  const engine::FaceFrame& Frame() {
    runner.RunFrame();
    return *face->lastFrame();
  }
  // The ASSERT leaves just this helper, so after a refused command the test is marked as failed
  // but carries on with the old pose.
  void Pose(std::vector<std::string> words) {
    std::string error;
    ASSERT_TRUE(PoseFace(*face, words, error)) << error;
  }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<SimulatedFaceTracking> face;
};

TEST_F(SimulatedFaceTest, IsTheWorldsTrackerAndAnswersEveryFrame) {
  EXPECT_EQ(engine::GetService<engine::FaceTracking>(world), face.get());
  int results = 0;
  face->OnFrameResult.Add([&](const engine::FaceFrame&) { ++results; });
  runner.RunFrames(3);
  EXPECT_EQ(results, 3);
  // The fixture's world is new for each test, so after three frames the id is 3: ids count from 1.
  EXPECT_EQ(face->lastFrame()->id, 3u);
}

TEST_F(SimulatedFaceTest, LandmarksFollowTheJawTheSmileAndTheTurn) {
  // A copy, not a reference: the smile and the turn further down are measured against it after
  // more frames have run.
  const engine::FaceRecord neutral = Frame().faces.at(0);
  ASSERT_TRUE(neutral.present);
  // A closed mouth's inner lips touch; an open one's part by tens of pixels.
  EXPECT_LT(std::abs(InnerLipGap(neutral)), 2.0f);
  Pose({"jawOpen", "0.7"});
  const engine::FaceRecord open = Frame().faces.at(0);
  EXPECT_GT(InnerLipGap(open), 20.0f);
  // The weight given in words comes back unchanged as the action unit, so the landmarks and the
  // units describe the same pose.
  EXPECT_FLOAT_EQ(open.actionUnits[static_cast<int>(FaceActionUnit::JawOpen)], 0.7f);
  // Every point lies in the picture.
  for (int i = 0; i < engine::kFaceLandmarkCount; ++i) {
    EXPECT_GT(open.landmarks[2 * i], 0);
    EXPECT_LT(open.landmarks[2 * i], SimulatedFaceTracking::kImageWidth);
    EXPECT_GT(open.landmarks[2 * i + 1], 0);
    EXPECT_LT(open.landmarks[2 * i + 1], SimulatedFaceTracking::kImageHeight);
  }

  // A smile widens the mouth (corners 48 and 54) and sets the flag.
  Pose({"jawOpen", "0"});
  EXPECT_FALSE(Frame().smiling);
  Pose({"smile", "1"});
  // Holding a reference is enough here, since no further frame runs before its last use.
  const engine::FaceFrame& smiling = Frame();
  EXPECT_TRUE(smiling.smiling);
  const auto width = [](const engine::FaceRecord& f) {
    return f.landmarks[2 * 54] - f.landmarks[2 * 48];
  };
  // The factor asks for a clear change: a neutral mouth 100 pixels wide has to grow beyond 120.
  EXPECT_GT(width(smiling.faces.at(0)), width(neutral) * 1.2f);

  // Turning moves the nose tip (30) sideways, and the pose turns with it.
  Pose({"turn", "30"});
  const engine::FaceRecord turned = Frame().faces.at(0);
  // Index 60 is 2 * 30, the x of point 30, so this measures sideways movement alone.
  EXPECT_GT(std::abs(turned.landmarks[60] - neutral.landmarks[60]), 20.0f);
  // A turn of 30 is a negative rotation about y, and the angle is reported within a full circle:
  // 360 - 30 = 330.
  EXPECT_NEAR(turned.pose.rotation.EulerAngles().y, 330.0f, 0.5f);
}

TEST_F(SimulatedFaceTest, AFaceLeavingTheViewIsNoResultAndFoundLostFireOnce) {
  int found = 0, lost = 0;
  face->OnFaceFound.Add([&] { ++found; });
  face->OnFaceLost.Add([&] { ++lost; });
  Pose({"smile", "1"});
  // Two frames with the face in view give one event, which shows that found marks the change and
  // not the state.
  runner.RunFrames(2);
  EXPECT_EQ(found, 1);
  Pose({"lost"});
  const engine::FaceFrame& gone = Frame();
  EXPECT_FALSE(gone.recognised);
  EXPECT_TRUE(gone.faces.empty());
  EXPECT_FALSE(gone.smiling);
  // A second frame without the face must not raise lost again.
  runner.RunFrame();
  EXPECT_EQ(lost, 1);
  Pose({"found"});
  runner.RunFrames(2);
  // The count runs on from the first sighting: one for the start and one for the return.
  EXPECT_EQ(found, 2);
}

TEST_F(SimulatedFaceTest, FeaturesThatAreNotEnabledAreErrorsOfTheFrame) {
  // This tracker is built directly instead of through Attach and has no features switched on. It
  // is stepped by hand, so it has a last frame to ask without the runner.
  SimulatedFaceTracking bare(world);
  bare.Step();
  engine::FaceError error;
  bare.lastFrame()->GetSmile(error);
  EXPECT_EQ(error.message, "smile recognition is not enabled");
  std::array<float, engine::kFaceActionUnitCount> units{};
  EXPECT_FALSE(bare.lastFrame()->GetActionUnits(0, units, error));
  EXPECT_TRUE(error.failed());
  // Face indices start at zero, so 1 asks for a second face, which this frame does not hold.
  bare.lastFrame()->GetFace(1, error);
  EXPECT_EQ(error.message, "no face 1 in this frame");
  bare.EnableFeatures(1u << 7, error);
  EXPECT_EQ(error.message, "unknown recognizer features");
}

TEST_F(SimulatedFaceTest, PoseCommands) {
  struct Case {
    std::vector<std::string> words;
    FaceActionUnit unit;
    float weight;
  };
  // Each command is read back through one action unit. The last two rows name a unit directly, and
  // the first letter may be upper or lower case.
  const Case poses[] = {
      {{"smile", "0.8"}, FaceActionUnit::MouthSmileRight, 0.8f},
      {{"blink", "1"}, FaceActionUnit::EyeBlinkLeft, 1.0f},
      {{"pucker", "0.5"}, FaceActionUnit::MouthPucker, 0.5f},
      {{"open", "0.3"}, FaceActionUnit::JawOpen, 0.3f},
      {{"EyeWideLeft", "0.25"}, FaceActionUnit::EyeWideLeft, 0.25f},
      {{"cheekPuff", "1"}, FaceActionUnit::CheekPuff, 1.0f},
  };
  for (const Case& c : poses) {
    std::string error;
    EXPECT_TRUE(PoseFace(*face, c.words, error)) << c.words[0] << ": " << error;
    EXPECT_FLOAT_EQ(face->unit(c.unit), c.weight) << c.words[0];
  }
  // In order: no words, a missing weight, a weight above 1, a weight that is not a number, an
  // unknown name, a word too many and a missing angle.
  const std::vector<std::string> refused[] = {
      {}, {"smile"}, {"smile", "1.5"}, {"smile", "lots"}, {"grin", "1"}, {"lost", "1"}, {"turn"},
  };
  for (const auto& words : refused) {
    std::string error;
    EXPECT_FALSE(PoseFace(*face, words, error)) << (words.empty() ? "(nothing)" : words[0]);
    EXPECT_FALSE(error.empty());
  }
  // The value is still the 0.8 from the first row above, although "smile 1.5" was among the
  // refused commands.
  EXPECT_FLOAT_EQ(face->unit(FaceActionUnit::MouthSmileRight), 0.8f);  // refusals change nothing
}

// The camera picture: a person with the pose drawn, in the frame the result describes.
class SimulatedFacePictureTest : public SimulatedFaceTest {
 protected:
  // The rasteriser's threading is chosen before the renderer is created. The renderer then has to
  // be attached before a test asks for the picture.
  void SetUp() override {
    testing::RasteriseOnTheCallingThread();
    std::string error;
    auto renderer = GlRenderer::CreateHeadless(&error);
    ASSERT_TRUE(renderer) << error;
    engine::AttachRenderer(world, renderer);
    // The empty handler matters: the picture is drawn only while OnFrameResult has a listener, as
    // the last test shows by clearing it.
    face->OnFrameResult.Add([](const engine::FaceFrame&) {});  // a face scene follows it
  }
  // The texture is fetched first, then one frame runs to draw the current pose into it, and then
  // the pixels are read back.
  engine::Bitmap Picture() {
    auto* texture = dynamic_cast<engine::RenderTexture*>(face->cameraTexture().Get());
    runner.RunFrame();
    return world.Global<engine::RenderSystem>().ReadPixels(*texture);
  }
};

TEST_F(SimulatedFacePictureTest, DrawsTheHeadAsPosed) {
  const engine::Bitmap neutral = Picture();
  ASSERT_EQ(neutral.width(), SimulatedFaceTracking::kImageWidth);
  EXPECT_TRUE(testing::MatchesGolden(neutral, "simulated_face_neutral"));
  Pose({"open", "0.8"});
  Pose({"smile", "1"});
  Pose({"turn", "20"});
  EXPECT_TRUE(testing::MatchesGolden(Picture(), "simulated_face_open_smile_turned"));
  // Poses add up and stay until changed, so the turn, the smile and the open mouth go back to zero
  // before the pucker is drawn alone.
  Pose({"turn", "0"});
  Pose({"smile", "0"});
  Pose({"open", "0"});
  Pose({"pucker", "1"});
  EXPECT_TRUE(testing::MatchesGolden(Picture(), "simulated_face_pucker"));
}

TEST_F(SimulatedFacePictureTest, NothingIsDrawnWhileNobodyFollowsTheFace) {
  face->OnFrameResult.Clear();
  const engine::Bitmap picture = Picture();
  // An alpha of zero means that nothing covered this pixel.
  EXPECT_EQ(picture.At(240, 320).a, 0) << "the picture was drawn";
}

}  // namespace
}  // namespace lumora::platform
