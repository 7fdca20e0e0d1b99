/*
 * Loads render components and assets from authored JSON and checks that the values arrive in the
 * live objects. Each test writes its files, mounts them and then loads a scene by its address, in
 * that order. The first scene follows references across files, from a component to a material or
 * sprite and on to a texture, and also to a built-in mesh. The second holds an invalid enum name
 * and must fail with a useful message and leave no camera behind.
 */
#include "engine/render/render_types.h"

#include <gtest/gtest.h>

#include "engine/content/content_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"

namespace lumora::engine {
namespace {

class RenderContentTest : public testing::ContentTest {
 protected:
  // Registered before any scene is loaded, because the globe's MeshFilter refers to
  // "builtin/Sphere" as an asset.
  RenderContentTest() { AddBuiltinMeshes(world); }
};

TEST_F(RenderContentTest, ScenesAuthorCamerasMeshesSpritesAndMaterials) {
  Write("art/checker.asset.json", R"({ "type": "Texture", "address": "art/checker",
    "fields": { "filterMode": "Point", "wrapMode": "Repeat" } })");
  // The rect leaves out y, which stays 0, so the sprite is expected to have {4, 0, 8, 16}.
  Write("art/pin.asset.json", R"({ "type": "Sprite", "address": "art/pin",
    "fields": { "texture": {"asset": "art/checker"}, "rect": {"x": 4, "width": 8, "height": 16},
                "pivot": [0.5, 0], "pixelsPerUnit": 32 } })");
  // The queue of 3000 is what makes the material count as transparent further down; no other field
  // here says so.
  Write("art/globe.asset.json", R"({ "type": "Material", "address": "art/globe",
    "fields": { "shader": "FluidGlobe", "renderQueue": 3000,
                "floats": [ {"name": "_Mouse", "value": 0.5}, {"name": "_TimeOffset", "value": 120} ],
                "colors": [ {"name": "_Color", "value": "#FF8000"} ],
                "textures": [ {"name": "_MainTex", "value": {"asset": "art/checker"}} ] } })");
  Write("scenes/Globe.scene.json", R"({ "objects": [
    { "id": 1, "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "Camera",
      "fields": { "fieldOfView": 40, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1],
                  "cullingMask": 5, "depth": -1, "rect": {"width": 0.5} } } ] },
    { "id": 2, "name": "Sun", "components": [ { "type": "Light",
      "fields": { "intensity": 0.8, "color": "#FFF0E0" } } ] },
    { "id": 3, "name": "Globe", "components": [
      { "type": "MeshFilter", "fields": { "mesh": {"asset": "builtin/Sphere"} } },
      { "type": "MeshRenderer", "fields": { "sharedMaterial": {"asset": "art/globe"} } } ] },
    { "id": 4, "name": "Pin", "components": [ { "type": "SpriteRenderer",
      "fields": { "sprite": {"asset": "art/pin"}, "flipX": true, "sortingOrder": 2 } } ] } ] })");
  Mount();
  auto op = Load("scenes/Globe");
  // The load is finished without a frame being run. Both checks are assertions because the rest
  // dereferences what the scene should have created.
  ASSERT_TRUE(op->isDone());
  ASSERT_TRUE(op->error().empty()) << op->error();

  auto* camera = world.FindObjectOfType<Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->fieldOfView, 40);
  EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(camera->cullingMask, 5);
  EXPECT_EQ(camera->depth, -1);
  EXPECT_EQ(camera->rect.width, 0.5f);
  EXPECT_EQ(camera->rect.height, 1.0f);  // unmentioned fields keep their defaults
  EXPECT_EQ(world.FindObjectOfType<Light>()->intensity, 0.8f);

  auto* renderer = world.FindObjectOfType<MeshRenderer>();
  ASSERT_TRUE(renderer->sharedMaterial);
  const Material& globe = *renderer->sharedMaterial;
  EXPECT_EQ(globe.shader, "FluidGlobe");
  EXPECT_TRUE(globe.isTransparent());
  EXPECT_EQ(globe.GetFloat("_Mouse"), 0.5f);
  EXPECT_EQ(globe.GetFloat("_TimeOffset"), 120.0f);
  // In #FF8000 the green byte 0x80 is 128, hence 128/255 and not 0.5. The colour was authored as a
  // "_Color" entry, so this also shows that color() reads that property.
  EXPECT_EQ(globe.color(), (Color{1, 128.0f / 255.0f, 0, 1}));
  ASSERT_TRUE(globe.mainTexture());
  EXPECT_EQ(globe.mainTexture()->filterMode, FilterMode::Point);
  // Comparing addresses shows that the authored reference leads to the world's shared sphere and
  // not to a copy of it.
  EXPECT_EQ(world.FindObjectOfType<MeshFilter>()->mesh.Get(),
            &PrimitiveMesh(world, PrimitiveType::Sphere));

  auto* sprite = world.FindObjectOfType<SpriteRenderer>();
  ASSERT_TRUE(sprite->sprite);
  EXPECT_EQ(sprite->sprite->rect, (PixelRect{4, 0, 8, 16}));
  EXPECT_EQ(sprite->sprite->pivot, (Vector2{0.5f, 0}));
  EXPECT_TRUE(sprite->flipX);
  EXPECT_EQ(sprite->sortingOrder, 2);
}

TEST_F(RenderContentTest, AWrongValueFailsTheFileWithItsPath) {
  Write("scenes/Bad.scene.json", R"({ "objects": [ { "id": 1, "name": "Cam",
    "components": [ { "type": "Camera", "fields": { "clearFlags": "Sometimes" } } ] } ] })");
  Mount();
  auto op = Load("scenes/Bad");
  // Looks for the field's name alone, so the rest of the message may be reworded freely.
  EXPECT_NE(op->error().find("clearFlags"), std::string::npos) << op->error();
  // The camera whose field failed must not remain in the world half set up.
  EXPECT_EQ(world.FindObjectOfType<Camera>(true), nullptr);
}

}  // namespace
}  // namespace lumora::engine
