/*
 * Tests SimulatedAR by stepping it through fixed frames, so that every delay is simulated time and
 * no test waits for a real clock. Session owns the simulator, records its state and plane events
 * in order, and counts the frames. Most tests first bring it to tracking, then move the camera or
 * change settings, run more frames, and compare the recorded events with the current plane list.
 */
#include "platform/ar/simulated_ar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumora::platform {
namespace {

using engine::ARPlane;
using engine::ARSessionState;
using engine::PlaneAlignment;
using engine::PlaneDetectionMode;

// Drives a simulated session at 60 frames a second and keeps what it raised.
struct Session {
  explicit Session(unsigned seed = 1) : ar(seed) {
    // The handlers capture this, so a Session must stay where it was built and not be copied or
    // moved.
    ar.OnStateChanged.Add([this](ARSessionState s) { states.push_back(s); });
    ar.OnPlanesChanged.Add([this](const engine::ARPlanesChanged& c) {
      for (const ARPlane& p : c.added) added.push_back(p);
      for (const ARPlane& p : c.updated) updated.push_back(p);
      for (const ARPlane& p : c.removed) removed.push_back(p);
    });
  }
  void Run(double seconds) {
    // Rounding to whole frames keeps Run(1.0 / 60) at one frame even if the product falls just
    // below 1; 0.5 seconds gives 30.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
      ar.Update(1.0 / 60);
      ++frames;
    }
  }
  // Runs until a plane is added; the frame it came in, or -1.
  int RunUntilAdded(double limit) {
    // Steps one frame at a time so that the result is the exact frame. It counts from the
    // Session's creation, not from this call, so callers subtract or add their own start.
    const std::size_t before = added.size();
    for (int i = 0; i < limit * 60; ++i) {
      Run(1.0 / 60);
      if (added.size() > before) return frames;
    }
    return -1;
  }
  void StartTracking() {
    ar.SetSessionRunning(true);
    // Covers both waiting phases plus a margin of six frames. A failed ASSERT here leaves this
    // helper only; the calling test goes on.
    Run(SimulatedAR::kCheckSeconds + SimulatedAR::kInitializeSeconds + 0.1);
    ASSERT_EQ(ar.state(), ARSessionState::SessionTracking);
  }
  // A negative height matches any height; otherwise the match is exact. Tests look a plane up
  // again after running frames and carry only its id across them.
  const ARPlane* Find(PlaneAlignment alignment, float height = -1) const {
    for (const ARPlane& p : ar.planes())
      if (p.alignment == alignment && (height < 0 || p.pose.position.y == height)) return &p;
    return nullptr;
  }

  SimulatedAR ar;
  std::vector<ARSessionState> states;
  std::vector<ARPlane> added, updated, removed;
  int frames = 0;
};

// Takes points 0 and 2 as opposite corners of a rectangle aligned with the plane's axes, so the
// boundary needs at least three points.
float Area(const ARPlane& p) {
  return (p.boundary[2].x - p.boundary[0].x) * (p.boundary[2].y - p.boundary[0].y);
}

TEST(SimulatedARTest, AvailabilityFollowsTheConfiguredPath) {
  using S = ARSessionState;
  struct Case {
    const char* availability;
    std::vector<S> states;  // after checking, with the session running and an install asked
    bool installSucceeds;
  } cases[] = {
      {"supported",
       {S::CheckingAvailability, S::Ready, S::SessionInitializing, S::SessionTracking},
       true},
      {"needs-install",
       {S::CheckingAvailability, S::NeedsInstall, S::Installing, S::Ready, S::SessionInitializing,
        S::SessionTracking},
       true},
      {"installing",
       {S::CheckingAvailability, S::Installing, S::Ready, S::SessionInitializing,
        S::SessionTracking},
       true},
      {"install-fails", {S::CheckingAvailability, S::Installing, S::NeedsInstall}, false},
      {"unsupported", {S::CheckingAvailability, S::Unsupported}, false},
  };
  for (const Case& c : cases) {
    Session s;
    std::string error;
    ASSERT_TRUE(s.ar.Configure(c.availability, error)) << error;
    s.ar.SetSessionRunning(true);
    s.Run(0.5);
    // Install is asked on every path, even "supported" and "unsupported". The exact comparison of
    // states below therefore also shows that it adds no Installing step there.
    auto install = s.ar.Install();
    s.Run(SimulatedAR::kInstallSeconds + 1);
    EXPECT_EQ(s.states, c.states) << c.availability;
    EXPECT_TRUE(install->isDone()) << c.availability;
    EXPECT_EQ(install->succeeded(), c.installSucceeds) << c.availability;
  }
  Session s;
  std::string error;
  EXPECT_FALSE(s.ar.Configure("maybe", error));
  EXPECT_NE(error.find("maybe"), std::string::npos);
}

TEST(SimulatedARTest, PausingTheSessionStopsTracking) {
  Session s;
  s.StartTracking();
  s.ar.SetSessionRunning(false);
  // No frame runs after the pause, so both effects must be immediate.
  EXPECT_EQ(s.ar.state(), ARSessionState::Ready);
  EXPECT_FALSE(s.ar.lightEstimate().valid);
}

TEST(SimulatedARTest, TheFloorIsFoundAfterASeededDelayAndGrowsAsTheCameraTurns) {
  Session s;
  s.Run(2);  // not running: nothing is detected however long the camera looks
  EXPECT_TRUE(s.added.empty());
  s.StartTracking();
  const int start = s.frames;
  const int found = s.RunUntilAdded(3);
  // 0.4 * 60 - 1 is 23, so the plane may come 24 frames after start at the earliest. The -1 of a
  // timeout fails here too.
  ASSERT_GT(found, start + 0.4 * 60 - 1);  // not before the shortest delay
  s.Run(1.3);
  const ARPlane* floor = s.Find(PlaneAlignment::HorizontalUp, 0);
  ASSERT_NE(floor, nullptr);
  const float firstArea = Area(*floor);
  const engine::TrackableId floorId = floor->id;

  // Cleared so that the next check sees just the updates that follow the turn.
  s.updated.clear();
  s.ar.Turn(50, 10);  // the camera pans right and further down
  s.Run(0.5);
  ASSERT_FALSE(s.updated.empty());
  floor = s.Find(PlaneAlignment::HorizontalUp, 0);
  ASSERT_NE(floor, nullptr);
  // Growth must arrive as an update of the same plane, not as a removal and a new one.
  EXPECT_EQ(floor->id, floorId);
  EXPECT_GT(Area(*floor), firstArea);
  EXPECT_TRUE(s.removed.empty());

  // Only floors and tables with the default mode: the walls stay unseen as planes.
  s.ar.LookAt({0, 1.25f, 3.5f});
  s.Run(3);
  EXPECT_EQ(s.Find(PlaneAlignment::Vertical), nullptr);
  s.ar.SetPlaneDetectionMode(PlaneDetectionMode::Horizontal | PlaneDetectionMode::Vertical);
  s.RunUntilAdded(3);
  const ARPlane* wall = s.Find(PlaneAlignment::Vertical);
  ASSERT_NE(wall, nullptr);
  EXPECT_NEAR(wall->pose.position.z, 3.5f, 1e-4);
}

TEST(SimulatedARTest, TheSameSeedFindsPlanesOnTheSameFrame) {
  auto firstFound = [](unsigned seed) {
    Session s(seed);
    s.StartTracking();
    return s.RunUntilAdded(3);
  };
  EXPECT_EQ(firstFound(7), firstFound(7));
  // Frames are whole numbers within a limit, so some pairs of seeds must coincide; this pair does
  // not.
  EXPECT_NE(firstFound(1), firstFound(2));
}

TEST(SimulatedARTest, ScriptedPlanesAppearWholeAndAResetRemovesEverything) {
  Session s;
  s.ar.AddPlane({0, 0.4f, 1}, {0.6f, 0.8f}, PlaneAlignment::HorizontalUp);
  s.StartTracking();
  ASSERT_FALSE(s.added.empty());
  // The scripted plane comes before the floor, hence front(), and has its full 0.6 by 0.8 size at
  // its first appearance.
  EXPECT_EQ(s.added.front().pose.position, (engine::Vector3{0, 0.4f, 1}));
  EXPECT_FLOAT_EQ(Area(s.added.front()), 0.6f * 0.8f);
  s.Run(2);
  const std::size_t found = s.ar.planes().size();
  ASSERT_GE(found, 2u);  // the scripted one and the floor

  s.ar.ResetSession();
  // One frame is enough to report the removals and too short to find the room again.
  s.Run(1.0 / 60);
  EXPECT_EQ(s.removed.size(), found);
  EXPECT_TRUE(s.ar.planes().empty());
  s.Run(3);  // the room is found again; the scripted plane is gone for good
  for (const ARPlane& p : s.ar.planes()) EXPECT_NE(p.pose.position.y, 0.4f);
  // The loop above passes on an empty list, so this makes sure it had planes to check.
  EXPECT_FALSE(s.ar.planes().empty());
}

TEST(SimulatedARTest, TheCameraLooksAtAPointAndWalksInItsHeading) {
  SimulatedAR ar;
  ar.SetCameraPose({0, 1.4f, 0}, 0, 0);
  ar.LookAt({1, 0.4f, 1});
  EXPECT_NEAR(ar.yaw(), 45, 1e-4);
  // The target is 1 below the camera and sqrt(2) away along the ground, which gives about 35.26
  // degrees; positive pitch looks down.
  EXPECT_NEAR(ar.pitch(), std::atan2(1.0f, std::sqrt(2.0f)) * 57.29578f, 1e-3);
  const engine::Vector3 forward = ar.cameraPose().rotation * engine::Vector3::Forward();
  const engine::Vector3 toTarget = (engine::Vector3{1, -1, 1}).Normalized();
  EXPECT_NEAR(engine::Vector3::Dot(forward, toTarget), 1, 1e-5);
  ar.Move({0, 0, 1});
  // A step of 1 at yaw 45 splits into about 0.707 on x and z. The height stays at 1.4 although the
  // camera looks down.
  EXPECT_NEAR(ar.cameraPose().position.x, std::sqrt(0.5f), 1e-5);
  EXPECT_NEAR(ar.cameraPose().position.y, 1.4f, 1e-5);
}

}  // namespace
}  // namespace lumora::platform
