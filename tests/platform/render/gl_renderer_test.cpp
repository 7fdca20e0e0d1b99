/*
 * Draws small scenes through the engine on a headless GL renderer and checks the pixels that come
 * back. The fixture gives each test a fresh world with a renderer attached and a 64x48 screen; its
 * helpers put cameras, materials and primitive meshes into that world, RunFrame draws it and
 * Screen() reads the result. One test compares a whole picture with a stored golden image, while
 * the others probe chosen pixels. Screen() shows the last frame drawn, so a test that changes the
 * scene runs another frame before it looks again.
 */
#include "platform/render/gl_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/screen.h"
#include "golden.h"
#include "software_gl.h"

namespace lumora::platform {
namespace {

using engine::Bitmap;
using engine::Camera;
using engine::CameraClearFlags;
using engine::Color;
using engine::Material;
using engine::PrimitiveType;
using engine::Quaternion;
using engine::Rgba8;
using engine::SceneObject;
using engine::Vector3;
using testing::MatchesGolden;

class GlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::RasteriseOnTheCallingThread();
    std::string error;
    renderer_ = GlRenderer::CreateHeadless(&error);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use renderer_
    // without checking it.
    ASSERT_TRUE(renderer_) << error;
    engine::AttachRenderer(world, renderer_);
    world.Global<engine::Screen>() = {64, 48};
  }

  // The view direction is lookAt minus position, so the two points must differ. Clearing to a
  // solid colour makes each pixel that no surface covers equal to the background, which the tests
  // compare exactly.
  Camera& AddCamera(Vector3 position, Vector3 lookAt, Color background = Color::Black()) {
    SceneObject& object = world.CreateObject("Camera");
    object.transform().SetPosition(position);
    object.transform().SetRotation(Quaternion::LookRotation(lookAt - position));
    Camera& camera = object.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = background;
    return camera;
  }

  // The material is created in the world's asset database and returned by reference, which is why
  // tests can pass its address straight on to AddMesh.
  Material& AddMaterial(std::string shader, Color color) {
    Material& material = world.assets().Create<Material>();
    material.shader = std::move(shader);
    material.SetColor(color);
    return material;
  }

  // A null material is allowed and is how the magenta fallback is tested. The renderer is returned
  // rather than the object, since the object can be reached from it through sceneObject().
  engine::MeshRenderer& AddMesh(PrimitiveType type, Vector3 position, Material* material,
                                Vector3 scale = {1, 1, 1}) {
    SceneObject& object = world.CreateObject(std::string(engine::PrimitiveName(type)));
    object.transform().SetPosition(position);
    object.transform().SetLocalScale(scale);
    object.AddComponent<engine::MeshFilter>().mesh = &engine::PrimitiveMesh(world, type);
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.sharedMaterial = material;
    return renderer;
  }

  // Returns a value, so it can't use a fatal assertion: a failed read is recorded and the test
  // goes on with whatever the image holds. Row 0 of the image is the top of the screen.
  Bitmap Screen() {
    Bitmap image;
    EXPECT_TRUE(world.Global<engine::RenderSystem>().ReadScreen(image));
    return image;
  }

  engine::FrameRunner runner;
  // Refers into the runner, which must therefore be declared before it.
  engine::World& world = runner.world();
  std::shared_ptr<GlRenderer> renderer_;
};

// Cells are 8 pixels wide, so 4 cells give a 32x32 image. Cells whose column and row add up to an
// even number take b: pixel (0, 0) is b, while (8, 0) is a.
Bitmap Checker(int cells, Rgba8 a, Rgba8 b) {
  Bitmap image(cells * 8, cells * 8);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) image.At(x, y) = (x / 8 + y / 8) % 2 ? a : b;
  }
  return image;
}

TEST_F(GlRendererTest, WorldSceneMatchesGolden) {
  world.Global<engine::Screen>() = {320, 240};
  world.Global<engine::RenderSettings>().ambientLight = {0.25f, 0.25f, 0.3f, 1};
  AddCamera({0, 2.2f, -6}, {0, 0.5f, 0}, {0.55f, 0.7f, 0.9f, 1});
  SceneObject& sun = world.CreateObject("Sun");
  sun.transform().SetRotation(Quaternion::Euler(50, -30, 0));
  sun.AddComponent<engine::Light>().intensity = 1.0f;

  auto& checker = world.assets().Create<engine::Texture>();
  checker.SetImage(Checker(4, {240, 240, 240, 255}, {200, 60, 40, 255}));
  checker.filterMode = engine::FilterMode::Point;

  AddMesh(PrimitiveType::Plane, {0, 0, 0}, &AddMaterial("Lit", {0.45f, 0.65f, 0.35f, 1}),
          {0.6f, 1, 0.6f});
  Material& crate = AddMaterial("Lit", Color::White());
  crate.SetMainTexture(&checker);
  SceneObject& cube = AddMesh(PrimitiveType::Cube, {-1.4f, 0.5f, 0.5f}, &crate).sceneObject();
  cube.transform().SetRotation(Quaternion::Euler(0, 35, 0));
  AddMesh(PrimitiveType::Sphere, {0.4f, 0.5f, 1.2f}, &AddMaterial("Unlit", {1, 0.8f, 0.2f, 1}));
  Material& glass = AddMaterial("Lit", {0.2f, 0.4f, 1.0f, 0.5f});
  // An alpha of 0.5 goes together with the transparent queue here, so that the glass is blended
  // over the opaque surfaces behind it.
  glass.renderQueue = Material::kTransparentQueue;
  AddMesh(PrimitiveType::Cylinder, {-0.6f, 0.5f, -0.6f}, &glass, {0.6f, 0.5f, 0.6f});

  // A sprite cut from the right half of a two-cell sheet, flipped.
  auto& sheetTexture = world.assets().Create<engine::Texture>();
  Bitmap sheet(32, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool right = x >= 16;
      // A triangle with its upright edge on the cell's left side and its point to the right. Row 8
      // is filled across all 16 columns, row 4 across 16 - 8 = 8, and row 0 not at all. Its
      // lopsided shape is what makes the flip visible.
      const bool arrow = right && (x - 16) < 16 - std::abs(y - 8) * 2;
      sheet.At(x, y) = !right  ? Rgba8{0, 0, 255, 255}
                       : arrow ? Rgba8{250, 250, 250, 255}
                               : Rgba8{0, 0, 0, 0};
    }
  }
  sheetTexture.SetImage(sheet);
  auto& sprite = world.assets().Create<engine::Sprite>();
  sprite.texture = &sheetTexture;
  // Takes only the right cell; blue from the left one in the picture would mean that the rectangle
  // was not respected. At 16 pixels per unit the sprite is one unit wide and high.
  sprite.rect = {16, 0, 16, 16};
  sprite.pixelsPerUnit = 16;
  SceneObject& marker = world.CreateObject("Marker");
  marker.transform().SetPosition({1.8f, 1.2f, 0});
  auto& spriteRenderer = marker.AddComponent<engine::SpriteRenderer>();
  spriteRenderer.sprite = &sprite;
  spriteRenderer.color = {1, 0.4f, 0.4f, 1};
  spriteRenderer.flipX = true;

  runner.RunFrame();
  EXPECT_TRUE(MatchesGolden(Screen(), "world_scene"));
}

TEST_F(GlRendererTest, CameraIntoARenderTextureReadsBackAndLeavesTheScreen) {
  Camera& camera = AddCamera({0, 0, -3}, {0, 0, 0}, {1, 0, 0, 1});
  auto& target = world.assets().Create<engine::RenderTexture>("Target");
  // A size unlike the 64x48 screen's, so the size checks below would notice if the screen were
  // read in place of the target.
  target.SetSize(40, 20);
  camera.targetTexture = &target;
  AddMesh(PrimitiveType::Cube, {0, 0, 0}, &AddMaterial("Unlit", {0, 1, 0, 1}));
  runner.RunFrame();

  const Bitmap pixels = world.Global<engine::RenderSystem>().ReadPixels(target);
  ASSERT_EQ(pixels.width(), 40);
  ASSERT_EQ(pixels.height(), 20);
  // The corner shows the camera's clear colour and the centre the cube, so both the clear and the
  // drawing went into the target.
  EXPECT_EQ(pixels.At(0, 0), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(pixels.At(20, 10), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(Screen().At(32, 24), (Rgba8{0, 0, 0, 255}));  // no camera draws the screen
}

TEST_F(GlRendererTest, DisabledCameraRendersOnRequestForACapture) {
  Camera& camera = AddCamera({0, 0, -3}, {0, 0, 0}, {0, 0, 1, 1});
  // RunFrame passes over a disabled camera, but Render() below still draws it at once, with no
  // frame in between.
  camera.SetEnabled(false);
  auto capture = std::make_unique<engine::RenderTexture>(16, 16);
  camera.targetTexture = capture.get();
  runner.RunFrame();
  engine::RenderSystem& system = world.Global<engine::RenderSystem>();
  // Not drawn in the frame: the read-back is the blank picture.
  EXPECT_EQ(system.ReadPixels(*capture).At(0, 0), (Rgba8{0, 0, 0, 0}));
  ASSERT_TRUE(camera.Render());
  EXPECT_EQ(system.ReadPixels(*capture).At(0, 0), (Rgba8{0, 0, 255, 255}));
}

TEST_F(GlRendererTest, CullingMaskHidesLayers) {
  Camera& camera = AddCamera({0, 0, -3}, {0, 0, 0});
  auto& cube = AddMesh(PrimitiveType::Cube, {0, 0, 0}, &AddMaterial("Unlit", {1, 1, 1, 1}));
  cube.sceneObject().SetLayer(3);
  runner.RunFrame();
  // Proves that the cube is seen under the default mask, so the black pixel later can only come
  // from the changed mask.
  EXPECT_EQ(Screen().At(32, 24), (Rgba8{255, 255, 255, 255}));
  // Every bit set except bit 3, the cube's layer.
  camera.cullingMask = ~(1 << 3);
  runner.RunFrame();
  EXPECT_EQ(Screen().At(32, 24), (Rgba8{0, 0, 0, 255}));
}

TEST_F(GlRendererTest, CamerasStackByDepthInTheirViewports) {
  Camera& right = AddCamera({0, 0, -3}, {0, 0, 0}, {1, 0, 0, 1});
  // Created first but drawn second: if creation order decided, the full-screen blue camera would
  // cover this one.
  right.depth = 1;
  // The right half of the screen, columns 32 to 63 of 64.
  right.rect = {0.5f, 0, 0.5f, 1};
  AddCamera({0, 0, -3}, {0, 0, 0}, {0, 0, 1, 1});  // depth 0, whole screen
  Camera& overlay = AddCamera({0, 0, -3}, {0, 0, 0});
  overlay.depth = 2;
  // Keeps the colours the two earlier cameras left and clears only depth, so their surfaces can't
  // hide the quad.
  overlay.clearFlags = CameraClearFlags::DepthOnly;
  overlay.cullingMask = 1 << 4;
  AddMesh(PrimitiveType::Quad, {0, 0, 0}, &AddMaterial("Unlit", {0, 1, 0, 1}), {0.2f, 0.2f, 1})
      .sceneObject()
      .SetLayer(4);
  runner.RunFrame();
  const Bitmap screen = Screen();
  EXPECT_EQ(screen.At(5, 24), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(screen.At(60, 24), (Rgba8{255, 0, 0, 255}));
  // Column 32 is the left edge of the red viewport, whose own centre is at column 48. Without the
  // overlay this pixel would be red.
  EXPECT_EQ(screen.At(32, 24), (Rgba8{0, 255, 0, 255}));  // drawn over both, no clear
}

TEST_F(GlRendererTest, MaterialAndTextureChangesShowInTheNextFrame) {
  AddCamera({0, 0, -1.5f}, {0, 0, 0});
  auto& texture = world.assets().Create<engine::Texture>();
  // A single white texel leaves the material's colour unchanged, so the pixel shows the tint
  // alone.
  texture.SetImage(Bitmap(1, 1, {255, 255, 255, 255}));
  Material& shared = AddMaterial("Unlit", {1, 0, 0, 1});
  shared.SetMainTexture(&texture);
  auto& quad = AddMesh(PrimitiveType::Quad, {0, 0, 0}, &shared, {4, 4, 1});
  runner.RunFrame();
  EXPECT_EQ(Screen().At(32, 24), (Rgba8{255, 0, 0, 255}));

  quad.material().SetColor({0, 1, 0, 1});
  runner.RunFrame();
  EXPECT_EQ(Screen().At(32, 24), (Rgba8{0, 255, 0, 255}));

  texture.SetPixel(0, 0, {0, 128, 0, 255});
  runner.RunFrame();  // not applied yet
  // Writing a pixel alters only the texture's own image; the drawn texture keeps the old white
  // until Apply().
  EXPECT_EQ(Screen().At(32, 24), (Rgba8{0, 255, 0, 255}));
  texture.Apply();
  runner.RunFrame();
  // The new texel's green of 128 times the material's full green gives 128, so the colour set
  // through material() still holds.
  EXPECT_EQ(Screen().At(32, 24), (Rgba8{0, 128, 0, 255}));
}

TEST_F(GlRendererTest, ANewPictureOfTheSameSizeReplacesTheOldOneTheRightWayUp) {
  AddCamera({0, 0, -1.5f}, {0, 0, 0});
  auto& texture = world.assets().Create<engine::Texture>();
  texture.filterMode = engine::FilterMode::Point;
  const auto TwoRows = [](Rgba8 top, Rgba8 bottom) {
    Bitmap image(1, 2);
    image.At(0, 0) = top;
    image.At(0, 1) = bottom;
    return image;
  };
  texture.SetImage(TwoRows({255, 0, 0, 255}, {0, 0, 255, 255}));
  Material& material = AddMaterial("Unlit", Color::White());
  material.SetMainTexture(&texture);
  AddMesh(PrimitiveType::Quad, {0, 0, 0}, &material, {4, 4, 1});
  runner.RunFrame();
  EXPECT_EQ(Screen().At(32, 5), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(Screen().At(32, 42), (Rgba8{0, 0, 255, 255}));
  for (int frame = 0; frame < 2; ++frame) {  // a video's pictures, one after another
    // The two passes use different values, 255 and then 128, so a picture left over from the pass
    // before would fail the checks. All the pictures are 1x2, which keeps the size the same
    // throughout.
    const std::uint8_t v = frame == 0 ? 255 : 128;
    texture.SetImage(TwoRows({0, v, 0, 255}, {v, v, 0, 255}));
    runner.RunFrame();
    EXPECT_EQ(Screen().At(32, 5), (Rgba8{0, v, 0, 255}));
    EXPECT_EQ(Screen().At(32, 42), (Rgba8{v, v, 0, 255}));
  }
}

TEST_F(GlRendererTest, ATextureThatNeedNotBeReadLetsItsPixelsGoAndANewRendererGetsThemBack) {
  AddCamera({0, 0, -1.5f}, {0, 0, 0});
  Bitmap picture(1, 2);
  picture.At(0, 0) = {255, 0, 0, 255};  // the top row
  picture.At(0, 1) = {0, 0, 255, 255};
  const struct {
    bool readable;
    bool released;
  } cases[] = {{false, true}, {true, false}};
  std::string error;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readable ? "readable" : "not readable");
    auto& texture = world.assets().Create<engine::Texture>();
    texture.filterMode = engine::FilterMode::Point;
    texture.SetImage(picture);
    texture.readable = c.readable;
    int remade = 0;
    // Stands in for whatever can produce the picture again, and counts how often it is asked to.
    texture.SetPixelSource([&] {
      ++remade;
      return std::optional<Bitmap>(picture);
    });
    Material& material = AddMaterial("Unlit", Color::White());
    material.SetMainTexture(&texture);
    SceneObject& quad = AddMesh(PrimitiveType::Quad, {0, 0, 0}, &material, {4, 4, 1}).sceneObject();
    runner.RunFrame();
    EXPECT_EQ(texture.imageReleased(), c.released);

    // A renderer made later (or one whose context was lost) uploads the picture anew.
    engine::AttachRenderer(world, nullptr);
    renderer_.reset();  // its objects go in its own context, which leaves none current
    renderer_ = GlRenderer::CreateHeadless(&error);
    ASSERT_TRUE(renderer_) << error;
    engine::AttachRenderer(world, renderer_);
    runner.RunFrame();
    EXPECT_EQ(Screen().At(32, 5), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(Screen().At(32, 42), (Rgba8{0, 0, 255, 255}));
    // A released image has to be made once more for the new renderer's upload. A readable texture
    // still holds its pixels, so the source is never called.
    EXPECT_EQ(remade, c.released ? 1 : 0);
    EXPECT_EQ(texture.imageReleased(), c.released) << "let go again after the new upload";
    // The next case puts its own quad in the same place with the same picture, so this one must be
    // gone for that case to be judged alone.
    world.Destroy(quad);
  }
}

TEST_F(GlRendererTest, RenderTextureShowsOnAMaterialInTheSameFrame) {
  auto& feed = world.assets().Create<engine::RenderTexture>("Feed");
  feed.SetSize(8, 8);
  // Added after the screen camera: texture cameras still draw first.
  AddCamera({0, 0, -1.5f}, {0, 0, 0});
  AddCamera({0, 0, -1.5f}, {0, 0, 0}, {1, 1, 0, 1}).targetTexture = &feed;
  Material& screenMaterial = AddMaterial("Unlit", Color::White());
  screenMaterial.SetMainTexture(&feed);
  auto& quad = AddMesh(PrimitiveType::Quad, {0, 0, 0}, &screenMaterial, {4, 4, 1});
  quad.sceneObject().SetLayer(1);
  // Mask 1 admits layer 0 only and the quad is on layer 1. Drawing the quad here would sample the
  // feed while rendering into it, which GL leaves undefined.
  world.Global<engine::RenderSystem>().cameras().back()->cullingMask = 1;  // not the quad
  runner.RunFrame();
  EXPECT_EQ(Screen().At(32, 24), (Rgba8{255, 255, 0, 255}));
}

TEST_F(GlRendererTest, BlendedSurfacesDrawFarthestFirst) {
  AddCamera({0, 0, -2}, {0, 0, 0});
  Material& green = AddMaterial("Unlit", {0, 1, 0, 0.5f});
  Material& red = AddMaterial("Unlit", {1, 0, 0, 0.5f});
  green.renderQueue = red.renderQueue = Material::kTransparentQueue;
  // The camera is at z = -2, so this quad is 2 units away and the red one 3. Red must be drawn
  // first, although it was added second.
  AddMesh(PrimitiveType::Quad, {0, 0, 0}, &green, {3, 3, 1});  // nearer, enabled first
  AddMesh(PrimitiveType::Quad, {0, 0, 1}, &red, {5, 5, 1});
  runner.RunFrame();
  // Red over black, then green over that.
  const Rgba8 pixel = Screen().At(32, 24);
  // Red at half alpha over black gives 128, and green at half alpha over that halves it to 64 and
  // adds 128 green. In the wrong order the two values would be swapped. The tolerance of 2 allows
  // for rounding.
  EXPECT_NEAR(pixel.r, 64, 2);
  EXPECT_NEAR(pixel.g, 128, 2);
  EXPECT_EQ(pixel.b, 0);
}

TEST_F(GlRendererTest, FogFadesDistantSurfacesIntoItsColour) {
  auto& settings = world.Global<engine::RenderSettings>();
  settings.fog = true;
  settings.fogMode = engine::FogMode::Linear;
  settings.fogColor = {0, 0, 1, 1};
  settings.fogStartDistance = 0;
  settings.fogEndDistance = 20;
  // The quad at z = 0 is 10 units away, halfway between the fog's start at 0 and its end at 20, so
  // red and blue each come to about 255 x 0.5.
  AddCamera({0, 0, -10}, {0, 0, 0});
  AddMesh(PrimitiveType::Quad, {0, 0, 0}, &AddMaterial("Unlit", {1, 0, 0, 1}), {20, 20, 1});
  runner.RunFrame();
  // Halfway to the end: half surface, half fog.
  const Rgba8 pixel = Screen().At(32, 24);
  EXPECT_NEAR(pixel.r, 128, 3);
  EXPECT_NEAR(pixel.b, 128, 3);
}

TEST_F(GlRendererTest, LitSurfacesTakeTheSkysAmbientLightFromTheLastRefresh) {
  auto& settings = world.Global<engine::RenderSettings>();
  Material& sky = AddMaterial("Unlit", {0.2f, 0.4f, 0.3f, 1});
  settings.skybox = &sky;
  settings.ambientMode = engine::AmbientMode::Skybox;
  settings.ambientIntensity = 1.5f;
  // Captures the sky's light as it is now. Later changes to the sky material have no effect on lit
  // surfaces until this is called again.
  settings.RefreshEnvironmentLighting();
  AddCamera({0, 0, -3}, {0, 0, 0});
  // White and lit by nothing but the ambient light: the ambient light itself.
  AddMesh(PrimitiveType::Quad, {0, 0, 0}, &AddMaterial("Lit", Color::White()), {4, 4, 1});
  const auto centre = [&] {
    runner.RunFrame();
    return Screen().At(32, 24);
  };
  Rgba8 pixel = centre();
  EXPECT_NEAR(pixel.r, 77, 2);  // 0.2 x 1.5
  // Green is 0.4 x 1.5 x 255 = 153, and blue is 0.3 x 1.5 x 255, about 115.
  EXPECT_NEAR(pixel.g, 153, 2);
  EXPECT_NEAR(pixel.b, 115, 2);

  sky.SetColor({1, 0, 0, 1});
  EXPECT_EQ(centre(), pixel) << "a recoloured sky lights nothing before the refresh";
  settings.RefreshEnvironmentLighting();
  pixel = centre();
  EXPECT_EQ(pixel.r, 255);  // 1.5 saturates
  EXPECT_EQ(pixel.g, 0);
  EXPECT_EQ(pixel.b, 0);
}

TEST_F(GlRendererTest, MissingMaterialShowsMagentaAndDestroyedMeshesNothing) {
  AddCamera({0, 0, -3}, {0, 0, 0});
  auto& loud = AddMesh(PrimitiveType::Cube, {0, 0, 0}, nullptr);
  runner.RunFrame();
  EXPECT_EQ(Screen().At(32, 24), (Rgba8{255, 0, 255, 255}));

  // A mesh asset of its own, built from the cube's data, so it can be unloaded without touching
  // the one AddMesh got from PrimitiveMesh.
  auto& mesh = world.assets().Create<engine::Mesh>();
  mesh.SetData(engine::MakePrimitive(PrimitiveType::Cube));
  loud.sceneObject().GetComponent<engine::MeshFilter>()->mesh = &mesh;
  loud.sharedMaterial = &AddMaterial("Unlit", {0, 1, 0, 1});
  runner.RunFrame();
  EXPECT_EQ(Screen().At(32, 24), (Rgba8{0, 255, 0, 255}));
  world.assets().Unload(mesh);
  // The filter is given no other mesh after the unload. The frames must still run, and the centre
  // must fall back to the camera's black background.
  runner.RunFrames(2);
  EXPECT_EQ(Screen().At(32, 24), (Rgba8{0, 0, 0, 255}));
}

TEST_F(GlRendererTest, ScreenFollowsTheScreenSize) {
  AddCamera({0, 0, -3}, {0, 0, 0}, {0, 1, 1, 1});
  runner.RunFrame();
  EXPECT_EQ(Screen().width(), 64);
  world.Global<engine::Screen>() = {30, 50};
  runner.RunFrame();
  const Bitmap screen = Screen();
  EXPECT_EQ(screen.width(), 30);
  EXPECT_EQ(screen.height(), 50);
  // The last pixel of the new size. Row 49 did not exist on the old 48-row screen, so the clear
  // must have covered the enlarged area.
  EXPECT_EQ(screen.At(29, 49), (Rgba8{0, 255, 255, 255}));
}

}  // namespace
}  // namespace lumora::platform
