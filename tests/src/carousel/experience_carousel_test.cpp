/*
 * Runs the experience carousel against a fake catalog, from loading the descriptions to the
 * download overlay on the cards. A card that comes to rest in the centre is written to the shared
 * selection record; selecting there leads to a lookup of the scene size, which comes back as an
 * event on the same record. HasInit can turn true some frames after InitCarousel, so tests run
 * frames before they rely on the cards. A separate test without the catalog covers the scroll
 * tick.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/network/reachability.h"
#include "src/carousel/experience_carousel.h"
#include "src/carousel/experience_carousel_item.h"
#include "src/data/data_manager.h"
#include "src/experience/ar_helper.h"
#include "src/framework/managers.h"
#include "support/fake_catalog.h"
#include "tests/src/carousel/carousel_fixture.h"

namespace lumora {
namespace {

using testing::CarouselRig;
using testing::FakeCatalog;

// Cards built in code: an overlay image on a content rectangle.
class CardCarousel : public ExperienceCarousel {
 protected:
  CarouselItem* NewItem(engine::SceneObject& parent) override {
    engine::SceneObject& o = world().CreateObject("card", &parent);
    // Activated only after content and loader are assigned, so the card doesn't start without
    // them.
    o.SetActive(false);
    o.AddComponent<engine::RectTransform>();
    engine::SceneObject& face = world().CreateObject("content", &o);
    auto& content = face.AddComponent<engine::RectTransform>();
    auto& card = o.AddComponent<ExperienceCarouselItem>();
    card.content = &content;
    card.loader = &face.AddComponent<engine::Image>();
    o.SetActive(true);
    return &card;
  }
};

// A registry whose data manager loads descriptions from a fake catalog, and a carousel of
// three cards whose first description cannot be loaded.
class ExperienceCarouselTest : public ::testing::Test {
 protected:
  ExperienceCarouselTest() {
    catalog = std::make_shared<FakeCatalog>(world);
    engine::ProvideService<engine::Catalog>(world, catalog);
    engine::ProvideService<engine::Reachability>(
        world, std::make_shared<engine::ScriptedReachability>(true));
    auto& db = world.assets();
    selection = &db.Create<ExperienceSelectedData>("selected");
    nigeria = Description("Nigeria", 5000);
    // A size of 0 stands for a scene that needs no download.
    japan = Description("Japan", 0);

    engine::SceneObject& registry = world.CreateObject("registry");
    // The data manager gets its appData from the rig built below, so the registry stays inactive
    // until both of its fields are set.
    registry.SetActive(false);
    engine::SceneObject& dataObject = world.CreateObject("data", &registry);
    data = &dataObject.AddComponent<DataManager>();
    world.CreateObject("items", &dataObject).AddComponent<ExperienceItemDataLoader>();
    registry.AddComponent<Managers>();
    rig = std::make_unique<CarouselRig<CardCarousel>>(world, 0, 100, 1000);
    data->appData = rig->appData;
    data->esData = selection;
    registry.SetActive(true);
    rig->carousel->experienceSelectedData = selection;
    // Only addresses and no data, so each description has to be loaded. BrokenData was never added
    // to the catalog and fails.
    rig->appData->experienceDataList->experiences = {{.address = "BrokenData", .available = true},
                                                     {.address = "NigeriaData", .available = true},
                                                     {.address = "JapanData", .available = true}};
  }

  // Both scene addresses are the same, so the AR check makes no difference unless a test changes
  // one. The asset's key must match the address in the carousel's list.
  ExperienceItemData* Description(const std::string& name, std::int64_t bytes) {
    auto& item = world.assets().Create<ExperienceItemData>(name + "Data");
    item.address = name + "Data";
    item.sceneAddress = item.sceneNoARAddress = "Experiences/" + name;
    item.loaderProgress = &world.assets().Create<LoaderProgress>(name + "Progress");
    catalog->AddAsset(item.address, &item);
    catalog->AddScene(item.sceneAddress, "scenes/" + name, bytes);
    return &item;
  }
  ExperienceCarouselItem& Card(int i) {
    return static_cast<ExperienceCarouselItem&>(*rig->carousel->items[i]);
  }
  float Overlay(int i) { return Card(i).loader->fillAmount(); }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<FakeCatalog> catalog;
  ExperienceSelectedData* selection;
  ExperienceItemData* nigeria;
  ExperienceItemData* japan;
  DataManager* data;
  std::unique_ptr<CarouselRig<CardCarousel>> rig;
};

TEST_F(ExperienceCarouselTest, ADescriptionThatFailsToLoadLeavesTheOtherCardsUsable) {
  rig->carousel->InitCarousel();
  EXPECT_FALSE(rig->carousel->HasInit());  // waiting for the centre card's description
  runner.RunFrames(10);
  ASSERT_TRUE(rig->carousel->HasInit());
  EXPECT_TRUE(Card(0).dataFailed);
  EXPECT_FALSE(selection->Selected());
  // One gap of 100 at 0.002 s a unit takes 0.2 s, about 12 frames, well within the 30 run here.
  rig->input->GoToItem(Card(1));
  runner.RunFrames(30);
  EXPECT_EQ(selection->Selected().Get(), nigeria);
}

TEST_F(ExperienceCarouselTest, TheSizeAskedForIsThatOfTheSceneTheARCheckPicks) {
  catalog->AddScene("Experiences/NigeriaAR", "scenes/NigeriaAR", 7000);
  // sceneNoARAddress still names the 5000-byte scene, so the two sizes tell which address was
  // asked for. The carousel isn't initialised in this test: selecting on the record is enough.
  nigeria->sceneAddress = "Experiences/NigeriaAR";
  std::vector<std::int64_t> sizes;
  selection->OnExperienceSizeLoaded().Add(
      [&](std::int64_t size, engine::Ref<ExperienceItemData>) { sizes.push_back(size); });
  for (const bool ar : {true, false}) {
    ARHelper::Of(world).isARCapable = ar;
    // The second pass selects the same item again, and its size must still be reported anew.
    selection->SetSelected(nigeria);
    runner.RunFrames(5);
  }
  EXPECT_THAT(sizes, ::testing::ElementsAre(7000, 5000));
}

TEST_F(ExperienceCarouselTest, TheOverlayIsFullToDownloadEmptyWhenCachedAndFollowsTheDownload) {
  rig->carousel->InitCarousel();
  runner.RunFrames(60);
  EXPECT_FLOAT_EQ(Overlay(1), 1.0f);
  EXPECT_FLOAT_EQ(Overlay(2), 0.0f);
  nigeria->loaderProgress->StartLoading();
  nigeria->loaderProgress->UpdateProgress(0.5f);
  runner.RunFrames(5);
  // The overlay eases from 1 down to the half still to load, so five frames in it must be above
  // its value after 60 more.
  const float early = Overlay(1);
  runner.RunFrames(60);
  EXPECT_LT(Overlay(1), early);
  EXPECT_NEAR(Overlay(1), 0.5f, 0.01f);
  // A failed download puts the overlay back to full within a frame, without easing.
  nigeria->loaderProgress->LoadingFailed();
  runner.RunFrame();
  EXPECT_FLOAT_EQ(Overlay(1), 1.0f);
}

TEST_F(ExperienceCarouselTest, ComingBackRecentresTheSelectedCardAtOnceAndPopsTheCardsInFromIt) {
  rig->carousel->InitCarousel();
  runner.RunFrames(10);
  // The record holds the choice, not the carousel, so it outlives the destroyed scene.
  selection->SetSelected(japan);
  // The carousel scene is built again with the selection kept.
  world.Destroy(rig->carousel->sceneObject());
  runner.RunFrame();
  auto list = rig->appData->experienceDataList;
  rig = std::make_unique<CarouselRig<CardCarousel>>(world, 0, 100, 1000);
  // The new rig comes with an AppData of its own and an empty list, so the old entries are copied
  // over and the data manager is pointed to it.
  rig->appData->experienceDataList = list;
  rig->carousel->experienceSelectedData = selection;
  data->appData = rig->appData;
  rig->carousel->InitCarousel();
  std::vector<std::string> selections;
  // Added after the SetSelected call above, so it hears just the selection made as the new
  // carousel finishes.
  selection->OnExperienceChanged().Add(
      [&](engine::Ref<ExperienceItemData> item) { selections.push_back(item->address); });
  ASSERT_TRUE(runner.RunUntil([&] { return rig->carousel->HasInit(); }, 20));
  // At the centre at once, without an animated move.
  EXPECT_FALSE(rig->carousel->IsAnimating());
  EXPECT_EQ(rig->carousel->GetSelectedItem(), &Card(2));
  EXPECT_FLOAT_EQ(rig->carousel->scrollPositon.x, -200);
  EXPECT_THAT(selections, ::testing::ElementsAre("JapanData"));
  runner.RunFrames(2);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Card(i).content->transform().localScale().x, 1.0f);
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

TEST(ExperienceCarouselTickTest, TheScrollTickCountsTheSignedDistanceAndANewMoveStartsAgain) {
  engine::FrameRunner runner;
  CarouselRig<ExperienceCarousel> rig(runner.world(), 4, 100, 1000);
  rig.carousel->InitCarousel();
  runner.RunFrame();
  const struct {
    float move;
    float countAfter;
  } steps[] = {{100, 100}, {-50, 50}, {60, 110}, {8, 0}, {-117, -117}, {-1, 0}};
  // The count keeps the sign: 100 - 50 + 60 is 110. At 118 and at -118 it starts again from 0,
  // while -117 still stands.
  for (const auto& s : steps) {
    rig.carousel->MoveItems({s.move, 0});
    runner.RunFrame();
    EXPECT_FLOAT_EQ(rig.carousel->deltaX, s.countAfter) << s.move;
  }
  // A distance of 90 is too short to tick, so only the new move can bring the count to 0.
  rig.carousel->MoveItems({90, 0});
  runner.RunFrame();
  rig.carousel->OnCarouselMoveBegan();
  EXPECT_EQ(rig.carousel->deltaX, 0.0f);
}

}  // namespace
}  // namespace lumora
