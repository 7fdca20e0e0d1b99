/*
 * Tests the check that decides whether a device can run AR, with a scripted AR platform and a
 * recording host in place of a real device. The helper reads the API level from the host, creates
 * a session object from a template if the level is high enough, waits one second and turns the
 * session's state into a yes or no. The verdict comes out through the world's ARHelper, as a flag
 * and an event that the harness counts. Services, template and listener are set up before the
 * helper gets its first frame.
 */
#include "src/experience/ar_detection_helper.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/ar/ar_session.h"
#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/services/recording_host.h"
#include "engine/services/scripted_ar.h"
#include "src/experience/ar_helper.h"

namespace lumora {
namespace {

using engine::ARSessionState;

const std::vector<engine::ContentFile> kSessionTemplate = {
    {"ar-session.template.json", R"({"address": "templates/ar-session", "objects": [
      {"id": 1, "name": "AR Session", "components": [{"type": "ARSession"}]}]})"}};

// The capability check on a world with a host that reports an API level and a scripted AR
// platform whose state the test sets.
struct ARCheck {
  // The engine types are registered first because LoadAssets uses the registry to resolve the
  // ARSession component named in the template.
  ARCheck() {
    engine::RegisterEngineTypes(registry);
    const auto errors = engine::LoadAssets(kSessionTemplate, registry, world.assets());
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    host->AddClass("android.os.Build$VERSION", {});
    engine::ProvideService<engine::Host>(world, host);
    engine::ProvideService<engine::ARService>(world, ar);
    engine::PumpAR(world, *ar);
    // The listener captures this, so an ARCheck must stay where it was built and not be copied or
    // moved.
    ARHelper::Of(world).OnStatusChanged.Add([this] { ++answers; });
  }

  // Sets the whole scene before the one frame that begins the check, so level, state, scene and
  // template must be in place by then. Without an sdk value the host has the class but no SDK_INT
  // field, which the check takes as level 0.
  void Start(std::optional<int> sdk, ARSessionState state, bool persistent = false) {
    if (sdk) host->SetStaticInt("android.os.Build$VERSION", "SDK_INT", *sdk);
    ar->SetState(state);
    helper = &world.CreateObject("ARDetection").AddComponent<ARDetectionHelper>();
    if (persistent) world.DontDestroyOnLoad(helper->sceneObject());
    helper->arSessionTemplate =
        dynamic_cast<engine::SceneTemplate*>(world.assets().Find("templates/ar-session"));
    runner.RunFrame();  // Start
  }
  // The flag is already true while a check is pending, so it is a verdict only once answers has
  // gone up.
  bool capable() { return ARHelper::Of(world).isARCapable; }
  bool sessionExists() { return world.FindObject("AR Session", true) != nullptr; }
  bool Logged(const std::string& text) {
    for (const auto& e : log.entries())
      if (e.text == text) return true;
    return false;
  }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::LogCapture log{world.log()};
  engine::TypeRegistry registry;
  std::shared_ptr<engine::RecordingHost> host = std::make_shared<engine::RecordingHost>();
  std::shared_ptr<engine::ScriptedAR> ar = std::make_shared<engine::ScriptedAR>();
  ARDetectionHelper* helper = nullptr;
  int answers = 0;
};

// Levels below 24 are turned down in the first frame, without making a session; from 24 on the
// session's state decides. NeedsInstall is the one case here that answers no and yet keeps its
// session object.
TEST(ARCapabilityCheckTest, TheDecisionFollowsTheApiLevelAndTheSessionState) {
  using S = ARSessionState;
  struct Case {
    std::optional<int> sdk;  // none: the host has no such field
    S state;
    bool capable;
    bool sessionMade;  // a session object was made for the check
    bool sessionKept;  // and is still there after the answer
    const char* line;
  } cases[] = {
      {23, S::Ready, false, false, false, "sdkVersion 23"},
      {std::nullopt, S::Ready, false, false, false, "sdkVersion 0"},
      {24, S::Ready, true, true, false, "Supported and installed"},
      {30, S::SessionInitializing, true, true, false,
       "Supported, apk installed. SessionInitializing..."},
      {30, S::SessionTracking, true, true, false, "Supported, apk installed. SessionTracking..."},
      {30, S::None, false, true, false, "Unsupported, Device Not Capable"},
      {30, S::Unsupported, false, true, false, "Unsupported, Device Not Capable"},
      {30, S::NeedsInstall, false, true, true, "ARSession.state: NeedsInstall"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ARCheck fresh;
    fresh.Start(c.sdk, c.state);
    if (c.sessionMade) {
      EXPECT_TRUE(fresh.sessionExists());
      EXPECT_EQ(fresh.answers, 0);  // one second of real time before the state is read
      EXPECT_TRUE(fresh.capable());
      // Slightly more than the one-second wait, so that the state has been read by the checks
      // below.
      fresh.runner.RunFor(1.1);
    }
    EXPECT_EQ(fresh.answers, 1);
    EXPECT_EQ(fresh.capable(), c.capable);
    EXPECT_EQ(fresh.sessionExists(), c.sessionKept);
    EXPECT_TRUE(fresh.Logged(c.line));
    EXPECT_EQ(fresh.ar->installRequests(), 0);
  }
}

// Gives TEST_F the same harness. The table and loop tests build an ARCheck for each case instead,
// so that no world or answer count carries over.
struct ARCheckTest : ::testing::Test, ARCheck {};

// CheckingAvailability is no verdict, so after its wait the helper listens for state changes, and
// being told the same state again does not count as an answer.
TEST_F(ARCheckTest, WhileCheckingItWaitsForTheSessionsNextState) {
  Start(30, ARSessionState::CheckingAvailability);
  runner.RunFor(2);
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(Logged("Still Checking Availability..."));
  ar->SetState(ARSessionState::CheckingAvailability);
  ar->SetState(ARSessionState::Ready);
  // No frame has run since Ready was set, so the answer comes from within SetState. The session
  // object, in contrast, is looked for only after another frame.
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(capable());
  runner.RunFrame();
  EXPECT_FALSE(sessionExists());
  ar->SetState(ARSessionState::Unsupported);  // no longer listened to
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(capable());
}

// Installing makes the helper request the install once and hold its answer until the outcome is
// known.
TEST(ARCapabilityCheckTest, AnInstallDecidesByItsOutcome) {
  for (bool succeeds : {true, false}) {
    SCOPED_TRACE(succeeds);
    ARCheck fresh;
    fresh.Start(30, ARSessionState::Installing);
    fresh.runner.RunFor(1.1);
    EXPECT_TRUE(fresh.Logged("Supported, apk installing"));
    EXPECT_EQ(fresh.ar->installRequests(), 1);
    EXPECT_EQ(fresh.answers, 0);
    fresh.ar->FinishInstall(succeeds);
    fresh.runner.RunFrames(2);
    EXPECT_EQ(fresh.answers, 1);
    // A failed install leaves the device without AR rather than reporting it supported.
    EXPECT_EQ(fresh.capable(), succeeds);
    EXPECT_FALSE(fresh.sessionExists());
  }
}

TEST_F(ARCheckTest, WithoutAnARPlatformTheDeviceIsNotCapable) {
  // Replaces the scripted platform that the constructor registered with none, so the Ready state
  // set below must not lead to a yes.
  engine::ProvideService<engine::ARService>(world, nullptr);
  Start(30, ARSessionState::Ready);
  runner.RunFor(1.1);
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(capable());
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

TEST_F(ARCheckTest, TheCheckSurvivesTheStartUpSceneGoingAway) {
  // As in the app: the helper lives with the registry in the persistent scene while the
  // start-up scene, active when the check begins, is unloaded during the wait.
  engine::Scene& startUp = world.CreateScene("App");
  world.SetActiveScene(startUp);
  Start(30, ARSessionState::Ready, true);
  runner.RunFor(0.5);
  // The unload falls inside the one-second wait: it starts at 0.5, and the 0.7 that follows brings
  // the total to 1.2, past the moment when the state is read.
  world.UnloadSceneAsync(startUp);
  runner.RunFor(0.7);
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(capable());
}

}  // namespace
}  // namespace lumora
