/*
 * Runs the loader against a fake catalog and checks which addresses it asks for and which items
 * end up in the shared list. The list is an asset that outlives the loader, so it starts here with
 * an item left over. Activating the loader empties it, loading fills it and destroying the loader
 * empties it again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "src/data/experience_item_data_loader.h"
#include "support/fake_catalog.h"

namespace lumora {
namespace {

using ::testing::ElementsAre;

class ExperienceItemDataLoaderTest : public ::testing::Test {
 protected:
  ExperienceItemDataLoaderTest() {
    catalog = std::make_shared<testing::FakeCatalog>(world);
    engine::ProvideService<engine::Catalog>(world, catalog);
    for (const char* name : {"NigeriaData", "JapanData"}) {
      auto& item = world.assets().Create<ExperienceItemData>(name);
      item.address = name;
      catalog->AddAsset(name, &item);
    }
    list = &world.assets().Create<ExperienceItemDataList>("list");
    list->items.emplace_back(&world.assets().Create<ExperienceItemData>("left over"));
    engine::SceneObject& o = world.CreateObject("loader");
    // Inactive until a test has set the loader's options, because the list is reset on activation.
    o.SetActive(false);
    loader = &o.AddComponent<ExperienceItemDataLoader>();
    loader->experienceItemDataList = list;
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> out;
    for (const auto& item : list->items) out.push_back(item->address);
    return out;
  }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<testing::FakeCatalog> catalog;
  ExperienceItemDataList* list;
  ExperienceItemDataLoader* loader;
};

TEST_F(ExperienceItemDataLoaderTest, ListsWhatItLoadsOnceAndEmptiesTheListWhenCreatedAndDestroyed) {
  loader->sceneObject().SetActive(true);
  EXPECT_TRUE(list->items.empty());  // what a previous run left is gone
  loader->LoadExperienceItemData({{.address = "NigeriaData"},
                                  {.address = ""},
                                  {.address = "Missing"},
                                  {.address = "JapanData"}},
                                 nullptr);
  // A repeated address is requested from the catalog again, yet the item is listed once. The empty
  // address causes no request, and Missing is requested but adds nothing.
  loader->LoadExperienceItemData("NigeriaData");
  runner.RunFrames(3);
  EXPECT_THAT(catalog->requests, ElementsAre("asset:NigeriaData", "asset:Missing",
                                             "asset:JapanData", "asset:NigeriaData"));
  EXPECT_THAT(Listed(), ElementsAre("NigeriaData", "JapanData"));
  world.Destroy(loader->sceneObject());
  runner.RunFrame();
  EXPECT_TRUE(list->items.empty());
}

TEST_F(ExperienceItemDataLoaderTest, KeepsTheListWhenToldTo) {
  // Has to be set before activation, when the reset would happen; the left-over item then
  // survives.
  loader->autoResetListOnLoad = false;
  loader->sceneObject().SetActive(true);
  EXPECT_EQ(list->items.size(), 1u);
}

}  // namespace
}  // namespace lumora
