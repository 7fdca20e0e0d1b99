/*
 * Drives the app's start-up scene through whole runs: a start message arrives, the catalog
 * downloads, the main scene loads and the start-up scene unloads, or the error view appears
 * instead. The fixture builds that scene in code and runs it in a frame runner's world over a fake
 * catalog and a recording application. Tests raise the start event, run frames until a result
 * shows, then check the loaded scenes, the error view or the quit count. The catalog's offline
 * flag can be flipped in mid-test, which is how a retry comes to succeed.
 */
#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/services/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "src/app/app_controller.h"
#include "src/app/native_bridge.h"
#include "support/fake_catalog.h"
#include "support/memory_file_system.h"
#include "support/quit_recorder.h"

namespace lumora {
namespace {

using testing::QuitRecorder;

// A catalog whose downloads fail while `offline` is set.
class FlakyCatalog : public testing::FakeCatalog {
 public:
  using FakeCatalog::FakeCatalog;
  bool offline = false;
  std::shared_ptr<engine::CatalogOperation> DownloadDependencies(const std::string& key) override {
    if (!offline) return FakeCatalog::DownloadDependencies(key);
    // The operation is handed back already failed, so no frame has to pass before the failure
    // exists.
    auto op = std::make_shared<engine::CatalogOperation>();
    op->Fail("no connection");
    return op;
  }
};

// The app scene as code: controller, transition screen and error view; the main scene is a
// code scene behind the catalog key "Main", the initial label "initial".
class AppControllerTest : public ::testing::Test {
 protected:
  AppControllerTest() {
    catalog = std::make_shared<FlakyCatalog>(world);
    engine::ProvideService<engine::Catalog>(world, catalog);
    engine::ProvideService<engine::Application>(world, app);
    world.codeScenes().Register("scenes/Main",
                                [](engine::Scene& s) { s.CreateObject("MainRoot"); });
    catalog->AddScene("Main", "scenes/Main");
    // The label and the address lead to the same code scene, so one registration serves both keys.
    catalog->AddScene("initial", "scenes/Main");
    params = &world.assets().Create<NativeBridgeData>("bridgeData");
    speed = &world.assets().Create<FloatData>("speed");
    speed->Value = 0.25f;
    // The builder runs when the scene is loaded, not here. It fills controller, error and
    // errorGroup, which stay null until then.
    world.codeScenes().Register("scenes/App", [this](engine::Scene& s) {
      engine::SceneObject& root = s.CreateObject("App");
      // The root stays inactive while components are added and wired, and is activated as the last
      // step, so that they wake with their fields already set.
      root.SetActive(false);
      engine::SceneObject& cover = s.CreateObject("cover", &root);
      auto& screen = cover.AddComponent<TransitionScreen>();
      screen.canvas = &cover.AddComponent<engine::Canvas>();
      screen.screenTint = &cover.AddComponent<engine::CanvasGroup>();
      screen.tweenSpeed = speed;
      engine::SceneObject& panel = s.CreateObject("error", &root);
      errorGroup = &panel.AddComponent<engine::CanvasGroup>();
      error = &panel.AddComponent<DownloadErrorView>();
      error->canvasGroup = errorGroup;
      auto& c = root.AddComponent<AppController>();
      c.appScenePath = "scenes/App";
      c.mainSceneAddress = "Main";
      c.initalAssetsLabel = "initial";
      c.nativeBridgeData = params;
      c.transitionScreen = &screen;
      c.downloadErrorView = error;
      controller = &c;
      root.SetActive(true);
    });
    world.LoadSceneAsync("scenes/App");
    // The load is asynchronous; these frames let the builder run and the controller wake before a
    // test body uses the pointers.
    runner.RunFrames(3);
  }
  // Raises the start event directly, without going through the bridge's JSON parsing. Both
  // arguments must be non-null because they are turned into std::string; an empty contentId stands
  // for no particular content.
  void Start(const char* language, const char* contentId) {
    NativeBridge::StaticEvents(world).OnStartMethodCalled.Raise(std::string(language),
                                                                std::string(contentId));
  }
  // Compares against 0.99 rather than 1 so that a fade ending a rounding error short still counts
  // as shown.
  bool ErrorShown() const { return errorGroup->alpha > 0.99f; }

  // The runner must be declared before world, which is a reference taken from it, and before
  // catalog, which is built from world; members are initialised in this order.
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<FlakyCatalog> catalog;
  std::shared_ptr<QuitRecorder> app = std::make_shared<QuitRecorder>();
  NativeBridgeData* params = nullptr;
  FloatData* speed = nullptr;
  // A Ref rather than a raw pointer, because a test asks whether the controller still exists after
  // its scene is unloaded.
  engine::Ref<AppController> controller;
  // This pointer and errorGroup refer to objects inside scenes/App, so use them only while that
  // scene is loaded.
  DownloadErrorView* error = nullptr;
  engine::CanvasGroup* errorGroup = nullptr;
};

TEST_F(AppControllerTest, WithoutAStartMessageNothingDownloads) {
  runner.RunFor(5.0);
  EXPECT_TRUE(catalog->requests.empty());
  EXPECT_TRUE(world.IsSceneLoaded("scenes/App"));
}

TEST_F(AppControllerTest, StartQueuesTheParametersLoadsTheMainSceneAndUnloadsItself) {
  // No frame runs between the start event and the checks on the queued parameters, so they must be
  // stored while the event is being raised.
  Start("ja", "Experiences/Nigeria");
  ASSERT_NE(params->QueueStartParams(), nullptr);
  EXPECT_EQ(params->QueueStartParams()->countryCode, "ja");
  EXPECT_EQ(params->QueueStartParams()->contentID, "Experiences/Nigeria");
  // The unloading of the start-up scene is the condition waited for, so the main scene is expected
  // to be in place by then.
  ASSERT_TRUE(runner.RunUntil([&] { return !world.IsSceneLoaded("scenes/App"); }, 600));
  EXPECT_TRUE(world.IsSceneLoaded("scenes/Main"));
  EXPECT_FALSE(controller) << "the controller goes with its scene";
}

TEST_F(AppControllerTest, ADownloadFailureShowsTheErrorViewAndRetrySucceeds) {
  catalog->offline = true;
  Start("en", "");
  ASSERT_TRUE(runner.RunUntil([&] { return ErrorShown(); }, 600));
  EXPECT_FALSE(world.IsSceneLoaded("scenes/Main"));
  // The catalog reads the flag on each download call, so the connection must be back before retry
  // is clicked.
  catalog->offline = false;
  error->HandleRetryClicked();
  ASSERT_TRUE(runner.RunUntil([&] { return !world.IsSceneLoaded("scenes/App"); }, 600));
  EXPECT_TRUE(world.IsSceneLoaded("scenes/Main"));
}

TEST_F(AppControllerTest, AMainSceneThatFailsToLoadShowsTheErrorView) {
  // Downloads stay online here; the key itself fails. The start-up scene has to stay loaded, since
  // the error view lives in it.
  catalog->FailKey("Main");
  Start("en", "");
  EXPECT_TRUE(runner.RunUntil([&] { return ErrorShown(); }, 600));
  EXPECT_FALSE(world.IsSceneLoaded("scenes/Main"));
  EXPECT_TRUE(world.IsSceneLoaded("scenes/App"));
}

TEST_F(AppControllerTest, BackOnTheErrorViewQuitsAfterAPause) {
  catalog->offline = true;
  Start("en", "");
  ASSERT_TRUE(runner.RunUntil([&] { return ErrorShown(); }, 600));
  error->HandleBackClicked();
  // The quit is delayed: none after 0.25 seconds, exactly one after 0.35 seconds in all.
  runner.RunFor(0.25);
  EXPECT_EQ(app->quits, 0);
  runner.RunFor(0.1);
  EXPECT_EQ(app->quits, 1);
}

// The downloaded copy never arrived, so the error view reads the packaged copy file in the
// language of the start message.
TEST_F(AppControllerTest, TheErrorViewSpeaksTheStartMessagesLanguageFromThePackagedCopy) {
  auto files = std::make_shared<testing::MemoryFileSystem>();
  files->files["/pkg/copy.json"] =
      R"({"data": {"TITLE": {"en": "Not downloaded", "ja": "ダウンロードできません"},)"
      R"( "RETRY": {"en": "Try again"}}})";
  engine::ProvideService<engine::FileSystem>(world, files);
  // Makes a text label outside the app scene, holding authored words that show whether the view
  // replaced them.
  auto label = [&](const char* name, const char* authored) {
    auto& text = world.CreateObject(name).AddComponent<engine::Text>();
    text.text = authored;
    return &text;
  };
  error->copyFile = "copy.json";
  error->nativeBridgeData = params;
  error->titleLabel = label("title", "authored title");
  error->retryLabel = label("retry", "authored retry");
  error->backLabel = label("back", "authored back");
  error->titleKey = "TITLE";
  error->retryKey = "RETRY";
  error->backKey = "NO_SUCH_KEY";

  // Through the start-up: the host's alias "jp" is Japanese.
  catalog->offline = true;
  Start("jp", "");
  ASSERT_TRUE(runner.RunUntil([&] { return ErrorShown(); }, 600));
  EXPECT_EQ(error->titleLabel->text, "ダウンロードできません");
  // Japanese exists for TITLE but not for RETRY, and the view does not fall back to English for a
  // single missing translation; it leaves the authored words.
  EXPECT_EQ(error->retryLabel->text, "authored retry") << "no Japanese for this key";
  EXPECT_EQ(error->backLabel->text, "authored back") << "no such key";

  // A language the copy does not know reads English; without the file the words stay.
  params->QueueStartParams()->countryCode = "de";
  // Show is called directly, and the new result proves that the language is read again on each
  // call instead of being kept from the first one.
  error->Show();
  EXPECT_EQ(error->titleLabel->text, "Not downloaded");
  EXPECT_EQ(error->retryLabel->text, "Try again");
  files->files.clear();
  // The previous Show left "Not downloaded" here, so the label is reset to tell untouched words
  // from replaced ones.
  error->titleLabel->text = "authored title";
  error->Show();
  EXPECT_EQ(error->titleLabel->text, "authored title");
}

}  // namespace
}  // namespace lumora
