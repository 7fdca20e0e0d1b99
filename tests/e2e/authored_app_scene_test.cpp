// The built app scene, loaded in-process with the real type registry: what its authored
// values make of the panels.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/content/engine_types.h"
#include "engine/content/packaged_content.h"
#include "engine/content/type_registry.h"
#include "engine/core/frame_runner.h"
#include "engine/ui/canvas_group.h"
#include "src/app/app_types.h"
#include "src/app/download_error_view.h"

namespace lumora::testing {
namespace {

TEST(AuthoredAppSceneTest, TheDownloadErrorViewFadesInAndOut) {
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  auto registry = std::make_shared<engine::TypeRegistry>();
  engine::RegisterEngineTypes(*registry);
  RegisterAppTypes(*registry);
  world.AddSceneProvider(
      std::make_shared<engine::FileSceneProvider>(std::make_shared<engine::PackagedContent>(
          std::filesystem::path(LUMORA_BUILT_CONTENT_DIR) / "packaged", registry)));
  auto op = world.LoadSceneAsync("scenes/App");
  runner.RunFrames(2);
  ASSERT_TRUE(op->succeeded()) << op->error();
  auto* view = world.FindObjectOfType<DownloadErrorView>(true);
  ASSERT_TRUE(view && view->canvasGroup);
  engine::CanvasGroup& group = *view->canvasGroup;
  ASSERT_EQ(group.alpha, 0.0f);

  // Partly shown a few frames in, fully shown and touchable within a second.
  view->Show();
  runner.RunFrames(6);
  EXPECT_GT(group.alpha, 0.0f);
  EXPECT_LT(group.alpha, 1.0f);
  EXPECT_FALSE(group.interactable);
  runner.RunFrames(60);
  EXPECT_EQ(group.alpha, 1.0f);
  EXPECT_TRUE(group.interactable);

  view->Hide();
  runner.RunFrames(6);
  EXPECT_GT(group.alpha, 0.0f);
  EXPECT_LT(group.alpha, 1.0f);
  runner.RunFrames(60);
  EXPECT_EQ(group.alpha, 0.0f);
  EXPECT_FALSE(group.blocksRaycasts);
}

}  // namespace
}  // namespace lumora::testing
