/*
 * Tests loading a sprite by address into an image, a sprite renderer, both or neither. A fake
 * catalog answers the requests and a scripted reachability service decides whether the world
 * counts as online. Each test sets the targets it needs, starts a load, runs a few frames for the
 * answer to arrive and then reads the sprites.
 */
#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/network/reachability.h"
#include "src/loading/addressable_sprite_loader.h"
#include "support/fake_catalog.h"

namespace lumora {
namespace {

using engine::FrameRunner;
using engine::LogCapture;
using engine::LogLevel;

class SpriteLoaderTest : public ::testing::Test {
 protected:
  SpriteLoaderTest() {
    catalog = std::make_shared<testing::FakeCatalog>(world);
    engine::ProvideService<engine::Catalog>(world, catalog);
    // Starts online; the failure test switches it per round.
    reachability = std::make_shared<engine::ScriptedReachability>(true);
    engine::ProvideService<engine::Reachability>(world, reachability);
    remote = &world.assets().Create<engine::Sprite>("remote");
    fallback = &world.assets().Create<engine::Sprite>("fallback");
    // The one address this catalog knows. Any other, such as Images/Missing, makes the load fail.
    catalog->AddAsset("Images/Nigeria", remote);
    engine::SceneObject& o = world.CreateObject("loader");
    image = &world.CreateObject("image", &o).AddComponent<engine::Image>();
    renderer = &world.CreateObject("renderer", &o).AddComponent<engine::SpriteRenderer>();
    engine::SceneObject& panelOwner = world.CreateObject("status");
    offlinePanel = &world.CreateObject("offline", &panelOwner);
    status = &panelOwner.AddComponent<NetworkStatusView>();
    status->networkErrorView = offlinePanel;
    loader = &o.AddComponent<AddressableSpriteLoader>();
    // No target is set on the loader here, because which targets are present is what the tests
    // vary.
    loader->defaultSprite = fallback;
    loader->networkStatusView = status;
  }

  FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<testing::FakeCatalog> catalog;
  std::shared_ptr<engine::ScriptedReachability> reachability;
  engine::Sprite* remote;
  engine::Sprite* fallback;
  engine::Image* image;
  engine::SpriteRenderer* renderer;
  engine::SceneObject* offlinePanel;
  NetworkStatusView* status;
  AddressableSpriteLoader* loader;
};

TEST_F(SpriteLoaderTest, AnEmptyAddressShowsTheDefaultAndRequestsNothing) {
  loader->targetImage = image;
  loader->targetSpriteRenderer = renderer;
  auto& empty = world.assets().Create<StringData>();
  bool called = false;
  loader->LoadSpriteWithOnCompleted(&empty, [&](engine::CatalogOperation&) { called = true; });
  // Gives a late request or callback the chance to show up before both are ruled out.
  runner.RunFrames(3);
  EXPECT_EQ(image->sprite.Get(), fallback);
  EXPECT_EQ(renderer->sprite.Get(), fallback);
  EXPECT_TRUE(catalog->requests.empty());
  EXPECT_FALSE(called);
}

TEST_F(SpriteLoaderTest, ALoadedSpriteGoesToEveryTargetThatIsSet) {
  struct Case {
    bool image, renderer;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, false}}) {
    // Clears the sprites of the previous case, so an old remote sprite cannot be taken for a new
    // one.
    image->sprite.Reset();
    renderer->sprite.Reset();
    loader->targetImage = c.image ? image : nullptr;
    loader->targetSpriteRenderer = c.renderer ? renderer : nullptr;
    int calls = 0;
    loader->LoadSprite("Images/Nigeria", [&](engine::CatalogOperation& op) {
      ++calls;
      EXPECT_TRUE(op.succeeded());
    });
    runner.RunFrames(3);
    // The callback runs once in every case, also in the last one, where there is no target to
    // fill.
    EXPECT_EQ(calls, 1);
    // Comparing two booleans checks both directions: a set target received the sprite, and an
    // unset one was left alone.
    EXPECT_EQ(image->sprite.Get() == remote, c.image);
    EXPECT_EQ(renderer->sprite.Get() == remote, c.renderer);
  }
}

TEST_F(SpriteLoaderTest, AFailedLoadKeepsTheSpriteAndShowsTheOfflinePanelOnlyWhenOffline) {
  loader->targetImage = image;
  // Gives the image a known sprite, so that a failed load which cleared or replaced it would be
  // noticed.
  image->sprite = fallback;
  for (const bool online : {true, false}) {
    reachability->SetOnline(online);
    // Hidden again for each round, so the panel can only be visible because of the load that
    // follows.
    offlinePanel->SetActive(false);
    LogCapture capture(world.log());
    loader->LoadSprite("Images/Missing");
    runner.RunFrames(3);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Failed to load sprite"));
    // The error is logged in both rounds, but the panel appears only in the offline one.
    EXPECT_EQ(offlinePanel->activeSelf(), !online);
    EXPECT_EQ(image->sprite.Get(), fallback);
  }
}

TEST_F(SpriteLoaderTest, AnAddressableImageLoadsWhenCreated) {
  engine::SceneObject& o = world.CreateObject("flag");
  // The address and target must be set before activation, since no load call follows: activating
  // the object is what starts it.
  o.SetActive(false);
  auto& flag = o.AddComponent<AddressableImage>();
  flag.imageAddress = "Images/Nigeria";
  flag.targetImage = image;
  o.SetActive(true);
  runner.RunFrames(3);
  EXPECT_EQ(image->sprite.Get(), remote);
}

}  // namespace
}  // namespace lumora
