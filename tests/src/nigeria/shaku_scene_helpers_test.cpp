/*
 * Checks three small scene components by building a world in code, stepping it with a frame runner
 * and reading back what they wrote. Inputs are set before a frame is run, because the components
 * pick them up during that frame. Two of them follow another object's sprite or scale, and the
 * third puts a camera picture on a mesh material, choosing by which services the world offers.
 */
#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/services/scripted_ar.h"
#include "src/nigeria/shaku_camfeed.h"
#include "src/nigeria/shaku_mask_floor_caster.h"
#include "src/nigeria/shaku_mask_util.h"
#include "tests/src/experience/scripted_face_tracking.h"

namespace lumora {
namespace {

TEST(ShakuMaskUtil, ShadowAndMaskFollowTheSpriteItsFlipAndItsVisibility) {
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  auto& target = world.CreateObject("Target").AddComponent<engine::SpriteRenderer>();
  auto& shadow = world.CreateObject("Shadow").AddComponent<engine::SpriteRenderer>();
  auto& mask = world.CreateObject("Mask").AddComponent<engine::SpriteRenderer>();
  auto& util = world.CreateObject("Util").AddComponent<ShakuMaskUtil>();
  util.spriteRendererTarget = &target;
  util.spriteRendererShadow = &shadow;
  util.spriteMask = &mask;
  auto& sprite = world.assets().Create<engine::Sprite>("pose");
  target.sprite = &sprite;
  target.flipX = true;
  runner.RunFrame();
  EXPECT_EQ(shadow.sprite.Get(), &sprite);
  EXPECT_EQ(mask.sprite.Get(), &sprite);
  EXPECT_TRUE(shadow.flipX);
  // The flip shows up in two ways: the shadow gets flipX itself, while the util's own transform is
  // mirrored with x = -1.
  EXPECT_EQ(util.transform().localScale(), (engine::Vector3{-1, 1, 1}));
  EXPECT_TRUE(mask.enabled());

  target.flipX = false;
  // This switches off the whole object and leaves the renderer's own enabled flag alone, so the
  // mask has to follow the object's active state too.
  target.sceneObject().SetActive(false);
  runner.RunFrame();
  EXPECT_EQ(util.transform().localScale(), (engine::Vector3{1, 1, 1}));
  EXPECT_FALSE(mask.enabled());
}

TEST(ShakuMaskFloorCaster, TheShadowIsAHundredTimesTheCastersScale) {
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::SceneObject& caster = world.CreateObject("Caster");
  auto& shadow = world.CreateObject("Shadow").AddComponent<ShakuMaskFloorCaster>();
  runner.RunFrame();
  EXPECT_EQ(shadow.transform().localScale(), (engine::Vector3{1, 1, 1})) << "no target yet";
  shadow.transformTarget = &caster;
  // Times 100 this gives 2, 1 and 3; a different factor on each axis would expose swapped axes.
  caster.transform().SetLocalScale({0.02f, 0.01f, 0.03f});
  runner.RunFrame();
  const engine::Vector3 s = shadow.transform().localScale();
  EXPECT_FLOAT_EQ(s.x, 2.0f);
  EXPECT_FLOAT_EQ(s.y, 1.0f);
  EXPECT_FLOAT_EQ(s.z, 3.0f);
}

TEST(ShakuCamfeed, ShowsTheFrontCameraOrElseTheDefaultOne) {
  // Each pass builds its own world, so the face tracking service of the first pass can't linger
  // into the second.
  for (bool front : {true, false}) {
    engine::FrameRunner runner;
    engine::World& world = runner.world();
    auto face = std::make_shared<testing::ScriptedFaceTracking>();
    auto ar = std::make_shared<engine::ScriptedAR>();
    if (front) engine::ProvideService<engine::FaceTracking>(world, face);
    engine::ProvideService<engine::ARService>(world, ar);
    engine::SceneObject& screen = world.CreateObject("Screen");
    auto& renderer = screen.AddComponent<engine::MeshRenderer>();
    auto& feed = screen.AddComponent<ShakuCamfeed>();
    runner.RunFrame();
    EXPECT_EQ(feed.feed(), front ? ShakuCamfeed::Feed::Front : ShakuCamfeed::Feed::Default);
    const engine::Texture* shown = renderer.material().mainTexture().Get();
    ASSERT_NE(shown, nullptr);
    // The scripted face tracker exposes its texture for comparison; the default pass settles for
    // the non-null check above.
    if (front) EXPECT_EQ(shown, &face->texture);
  }
}

}  // namespace
}  // namespace lumora
