/*
 * Tests a prompt that asks the catalog for a download size before it loads. Size zero calls the
 * loader at once, a larger size opens a modal whose button calls it, and a failed query does
 * neither. The loader passed in only notes addresses, so the tests see exactly what would be
 * loaded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/ui/button.h"
#include "src/loading/download_prompt_view.h"
#include "support/fake_catalog.h"

namespace lumora {
namespace {

using ::testing::ElementsAre;

class DownloadPromptViewTest : public ::testing::Test {
 protected:
  DownloadPromptViewTest() {
    catalog = std::make_shared<testing::FakeCatalog>(world);
    engine::ProvideService<engine::Catalog>(world, catalog);
    world.codeScenes().Register("scenes/Japan", [](engine::Scene&) {});
    // The last argument is the size in bytes: 0 stands for content already on the device, and
    // 2500000 is shown as 2.5.
    catalog->AddScene("Cached", "scenes/Japan", 0);
    catalog->AddScene("Remote", "scenes/Japan", 2500000);
    engine::SceneObject& root = world.CreateObject("prompt");
    root.SetActive(false);
    modal = &world.CreateObject("modal", &root);
    prompt = &root.AddComponent<DownloadPromptView>();
    prompt->downloadPromptView = modal;
    prompt->description = &modal->AddComponent<engine::Text>();
    prompt->downloadButton = &modal->AddComponent<engine::Button>();
    // The doubled backslash puts a backslash and the letter n into the copy, not a line break. The
    // view converts the pair, as the check for a real line break below shows.
    prompt->promptCopy = "Download {0}?\\nIt may take a while.";
    root.SetActive(true);
  }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<testing::FakeCatalog> catalog;
  engine::SceneObject* modal;
  DownloadPromptView* prompt;
  std::vector<std::string> loads;
  DownloadPromptView::Loader load = [this](const std::string& a) { loads.push_back(a); };
};

TEST_F(DownloadPromptViewTest, ACachedAddressLoadsAtOnceWithoutTheModal) {
  prompt->CheckDownload(load, "Cached");
  runner.RunFrames(2);
  EXPECT_THAT(loads, ElementsAre("Cached"));
  EXPECT_FALSE(modal->activeSelf());
}

TEST_F(DownloadPromptViewTest, ADownloadAsksFirstWithItsSizeAndLoadsOnTheButton) {
  prompt->CheckDownload(load, "Remote");
  // The size is not available when CheckDownload returns, so frames must pass before the modal is
  // examined.
  runner.RunFrames(2);
  ASSERT_TRUE(modal->activeSelf());
  EXPECT_TRUE(loads.empty());
  // Position 0 means the text begins this way. The unit after the number is left unchecked.
  EXPECT_EQ(prompt->description->text.find("Download 2.5 "), 0u);
  EXPECT_NE(prompt->description->text.find("?\nIt may"), std::string::npos);
  prompt->downloadButton->onClick.Invoke();
  EXPECT_THAT(loads, ElementsAre("Remote"));
  EXPECT_FALSE(modal->activeSelf());
}

TEST_F(DownloadPromptViewTest, AFailedSizeQueryNeitherAsksNorLoads) {
  // This address is not in the catalog, so its size query fails. A failure must not be mistaken
  // for size zero, which would load immediately.
  prompt->CheckDownload(load, "Unknown");
  runner.RunFrames(2);
  EXPECT_TRUE(loads.empty());
  EXPECT_FALSE(modal->activeSelf());
}

}  // namespace
}  // namespace lumora
