/*
 * Draws small scenes with a headless GL renderer and checks the pictures, either against stored
 * golden images or at single pixels whose colour follows from the scene. The fixture owns the
 * frame runner and its world; a test adds cameras, meshes, materials and shaders through the
 * helpers, then calls Frame, which runs one frame and reads the screen back. Several tests change
 * one setting between two frames, so they also check that the renderer picks up changes to objects
 * it has drawn before. Blits are the exception: they write to render textures and are read back
 * without a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/packaged_content.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/log.h"
#include "engine/effects/line_renderer.h"
#include "engine/effects/particle_system.h"
#include "engine/effects/post_effects.h"
#include "engine/effects/trail_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "golden.h"
#include "platform/render/gl_renderer.h"
#include "software_gl.h"

namespace lumora::platform {
namespace {

using engine::Bitmap;
using engine::Camera;
using engine::Color;
using engine::Material;
using engine::PrimitiveType;
using engine::Quaternion;
using engine::Rgba8;
using engine::SceneObject;
using engine::Shader;
using engine::Vector3;
using testing::MatchesGolden;

// Each test gets a new runner, world and renderer, so scenes and assets do not carry over from one
// test to the next.
class EffectsRenderTest : public ::testing::Test {
 protected:
  // The renderer must be attached before the first frame. The screen of 160 x 120 fixes the pixel
  // positions used below: (80, 60) is the centre and row 0 is the top.
  void SetUp() override {
    testing::RasteriseOnTheCallingThread();
    std::string error;
    renderer_ = GlRenderer::CreateHeadless(&error);
    ASSERT_TRUE(renderer_) << error;
    engine::AttachRenderer(world, renderer_);
    world.Global<engine::Screen>() = {160, 120};
  }

  // The rotation comes from the difference of the two points, so they must not be equal. The solid
  // background gives pixels that nothing covers a known colour.
  Camera& AddCamera(Vector3 position, Vector3 lookAt, Color background) {
    SceneObject& object = world.CreateObject("Camera");
    object.transform().SetPosition(position);
    object.transform().SetRotation(Quaternion::LookRotation(lookAt - position));
    Camera& camera = object.AddComponent<Camera>();
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = background;
    return camera;
  }

  // Tests with their own shader call SetShader on the result, which then takes the place of the
  // one named here.
  Material& AddMaterial(Color color, const std::string& shader = "Lit") {
    Material& material = world.assets().Create<Material>();
    material.shader = shader;
    material.SetColor(color);
    return material;
  }

  // Returns the renderer, from which callers reach the object to set its layer or rotation.
  engine::MeshRenderer& AddMesh(PrimitiveType type, Vector3 position, Material& material,
                                Vector3 scale = {1, 1, 1}) {
    SceneObject& object = world.CreateObject(std::string(engine::PrimitiveName(type)));
    object.transform().SetPosition(position);
    object.transform().SetLocalScale(scale);
    object.AddComponent<engine::MeshFilter>().mesh = &engine::PrimitiveMesh(world, type);
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.sharedMaterial = &material;
    return renderer;
  }

  // Each string is one line of the fragment shader, so line numbers in compile messages count the
  // entries. The database takes ownership and hands back a pointer to the base type, hence the
  // cast; the reference stays usable after the local pointer is gone.
  Shader& AddShader(const std::string& name, std::vector<std::string> fragment) {
    auto shader = std::make_unique<Shader>();
    shader->SetName(name);
    shader->fragment = std::move(fragment);
    return *static_cast<Shader*>(world.assets().Add(std::move(shader)));
  }

  // A lit little still life with one glowing ball, the subject of the post effect images.
  Camera& StillLife() {
    world.Global<engine::RenderSettings>().ambientLight = {0.3f, 0.3f, 0.35f, 1};
    SceneObject& sun = world.CreateObject("Sun");
    sun.transform().SetRotation(Quaternion::Euler(45, -35, 0));
    sun.AddComponent<engine::Light>();
    Camera& camera = AddCamera({0, 1.6f, -4.5f}, {0, 0.5f, 0}, {0.45f, 0.6f, 0.8f, 1});
    AddMesh(PrimitiveType::Plane, {0, 0, 0}, AddMaterial({0.5f, 0.65f, 0.4f, 1}), {0.5f, 1, 0.5f});
    AddMesh(PrimitiveType::Cube, {-1.2f, 0.5f, 0.3f}, AddMaterial({0.85f, 0.3f, 0.25f, 1}));
    AddMesh(PrimitiveType::Cylinder, {1.2f, 0.5f, 0.4f}, AddMaterial({0.3f, 0.45f, 0.9f, 1}),
            {0.7f, 0.5f, 0.7f});
    // Unlit white stays at full brightness whatever the sun does, which puts the ball above the
    // bloom threshold of 0.85 used later.
    AddMesh(PrimitiveType::Sphere, {0, 0.6f, -0.4f}, AddMaterial(Color::White(), "Unlit"),
            {0.6f, 0.6f, 0.6f});
    return camera;
  }

  // Each call also moves the world on by one frame, so a picture taken after RunFrames(20) shows
  // the 21st. A failed read is recorded and the image is returned as it is.
  Bitmap Frame() {
    runner.RunFrame();
    Bitmap image;
    EXPECT_TRUE(world.Global<engine::RenderSystem>().ReadScreen(image));
    return image;
  }

  // The sum of the three channels, 0 to 765, which is enough to compare two pixels without
  // weighting the colours.
  static int Brightness(Rgba8 c) { return c.r + c.g + c.b; }

  engine::FrameRunner runner;
  // Bound to the runner's own world, so the runner has to be declared first.
  engine::World& world = runner.world();
  std::shared_ptr<GlRenderer> renderer_;
};

TEST_F(EffectsRenderTest, ParticleBurstMatchesGolden) {
  AddCamera({0, 0, -6}, {0, 0, 0}, {0.06f, 0.07f, 0.15f, 1});
  SceneObject& object = world.CreateObject("Burst");
  // Kept inactive while the system is set up, so that it cannot start with default values before
  // the seed and the burst are in place.
  object.SetActive(false);
  auto& burst = object.AddComponent<engine::ParticleSystem>();
  burst.randomSeed = 1;  // the same burst whatever else the test program made first
  // Without a steady rate, the particles in the picture all come from the burst.
  burst.rateOverTime = 0;
  burst.bursts = {{0, 120, 1, 0.01f}};
  burst.shape = engine::ParticleShape::Sphere;
  burst.radius = 0.2f;
  burst.startSpeed = {1.5f, 3.5f};
  burst.startLifetime = {1.0f, 1.6f};
  burst.startSize = {0.25f, 0.5f};
  burst.gravityModifier = 0.15f;
  burst.startColor = {1, 0.85f, 0.4f, 1};
  // The alpha falls from 1 to 0 along with the colour, so particles fade out instead of vanishing
  // at the end of their life.
  burst.colorOverLifetime = engine::Gradient::Between({1, 1, 1, 1}, {1, 0.3f, 0.2f, 0});
  burst.sizeOverLifetime = engine::AnimationCurve::Linear(0, 1, 1, 0.4f);
  burst.material = &AddMaterial(Color::White(), "Particles/Additive");
  object.SetActive(true);
  runner.RunFrames(20);
  EXPECT_TRUE(MatchesGolden(Frame(), "particle_burst"));
}

TEST_F(EffectsRenderTest, ParticlesAreHiddenBehindNearerSurfaces) {
  AddCamera({0, 0, -5}, {0, 0, 0}, Color::Black());
  // The quad is 0.5 wide at distance 5 from the camera; the particle is 4 wide at distance 6. The
  // particle therefore shows on all sides of the quad, and at the centre the depth test alone
  // decides between them.
  AddMesh(PrimitiveType::Quad, {0, 0, 0}, AddMaterial({0, 0, 1, 1}, "Unlit"), {0.5f, 0.5f, 1});
  auto& p = world.CreateObject("Behind").AddComponent<engine::ParticleSystem>();
  p.transform().SetPosition({0, 0, 1});
  // No steady rate and no speed: the single particle from Emit stays at the emitter, behind the
  // quad.
  p.rateOverTime = 0;
  p.shape = engine::ParticleShape::Point;
  p.startSpeed = {0, 0};
  p.startSize = {4, 4};
  p.material = &AddMaterial({1, 0, 0, 1}, "Unlit");
  p.Emit(1);
  const Bitmap image = Frame();
  EXPECT_EQ(image.At(80, 60), (Rgba8{0, 0, 255, 255}));  // the quad in front wins
  EXPECT_GT(image.At(80, 45).r, 100);                    // the dot around it shows
}

TEST_F(EffectsRenderTest, LinesAndTrailsMatchGolden) {
  AddCamera({0, 0, -5}, {0, 0, 0}, {0.1f, 0.1f, 0.12f, 1});
  auto& line = world.CreateObject("Line").AddComponent<engine::LineRenderer>();
  line.positions = {{-2, -1, 0}, {-1, 0.5f, 0}, {0, -0.5f, 0}, {1, 1, 0}, {2, 0, 0}};
  line.widthCurve = engine::AnimationCurve::Linear(0, 0.05f, 1, 0.35f);
  // Colour and width both change along the line, so a line drawn from the wrong end would not
  // match the picture.
  line.colorGradient = engine::Gradient::Between({0.2f, 0.8f, 1, 1}, {1, 0.3f, 0.6f, 1});
  auto& trail = world.CreateObject("Trail").AddComponent<engine::TrailRenderer>();
  trail.time = 0.5f;
  trail.minVertexDistance = 0.05f;
  trail.widthCurve = engine::AnimationCurve::Linear(0, 0.3f, 1, 0);
  trail.colorGradient = engine::Gradient::Between({1, 0.9f, 0.3f, 1}, {1, 0.4f, 0.1f, 0});
  // One frame for each of the 41 positions, because a trail is built from where its object was in
  // earlier frames. The x step is 4 / 40 = 0.1, above the minimum vertex distance of 0.05.
  // Halfway, at t = 0.5, the object is at x = 0 and y = -1.2 + 0.4 * sin(6), about -1.31.
  for (int i = 0; i <= 40; ++i) {
    const float t = static_cast<float>(i) / 40.0f;
    trail.transform().SetPosition({-2 + 4 * t, -1.2f + 0.4f * std::sin(t * 12), -0.5f});
    runner.RunFrame();
  }
  EXPECT_TRUE(MatchesGolden(Frame(), "lines_and_trails"));
}

TEST_F(EffectsRenderTest, EachPostEffectMatchesGolden) {
  Camera& camera = StillLife();
  // Taken before any effect is added; the vignette is compared with it pixel by pixel.
  const Bitmap plain = Frame();
  EXPECT_TRUE(MatchesGolden(plain, "post_none"));
  auto& grading = camera.sceneObject().AddComponent<engine::ColorGrading>();
  grading.lift = {0.1f, 0.0f, 0.15f, 1};
  grading.gamma = {1.2f, 1.0f, 0.9f, 1};
  grading.gain = {1.1f, 0.95f, 0.8f, 1};
  grading.saturation = 0.7f;
  EXPECT_TRUE(MatchesGolden(Frame(), "post_grading"));
  // Each effect is switched off before the next one is added, so a golden image shows that effect
  // alone.
  grading.SetEnabled(false);

  auto& vignette = camera.sceneObject().AddComponent<engine::Vignette>();
  vignette.intensity = 0.8f;
  vignette.radius = 1.1f;
  vignette.smoothness = 0.6f;
  const Bitmap vignetted = Frame();
  EXPECT_TRUE(MatchesGolden(vignetted, "post_vignette"));
  // The corner must lose more than half its brightness, which a golden match within some tolerance
  // would not state by itself.
  EXPECT_LT(Brightness(vignetted.At(2, 2)), Brightness(plain.At(2, 2)) / 2);
  EXPECT_EQ(vignetted.At(80, 60), plain.At(80, 60));  // the centre is untouched
  vignette.SetEnabled(false);

  auto& bloom = camera.sceneObject().AddComponent<engine::Bloom>();
  bloom.threshold = 0.85f;
  bloom.softKnee = 0.1f;
  bloom.intensity = 2.0f;
  bloom.tint = {1, 0.9f, 0.7f, 1};
  EXPECT_TRUE(MatchesGolden(Frame(), "post_bloom"));
  bloom.SetEnabled(false);

  // A threshold filter as content: black and white by luminance.
  Shader& threshold =
      AddShader("fx/threshold", {"void main() {", "  vec3 c = texture(_MainTex, v_uv).rgb;",
                                 "  float l = step(_Threshold, dot(c, vec3(0.299, 0.587, 0.114)));",
                                 "  fragColor = vec4(mix(_Dark.rgb, vec3(1.0), l), 1.0);", "}"});
  // A full-screen shader gets the camera's picture as _MainTex and replaces it with what it
  // returns.
  threshold.use = engine::ShaderUse::FullScreen;
  // Properties declare the names the shader text uses and the values they have when a material
  // sets none. _Dark keeps its default here, while _Threshold is raised from 0.5 to 0.52 on the
  // material.
  threshold.properties = {
      {"_Threshold", engine::ShaderPropertyType::Float, 0.5f, {}, {}, {}},
      {"_Dark", engine::ShaderPropertyType::Color, 0, {0.1f, 0.1f, 0.3f, 1}, {}, {}}};
  Material& filter = AddMaterial(Color::White());
  filter.SetShader(&threshold);
  filter.SetFloat("_Threshold", 0.52f);
  camera.sceneObject().AddComponent<engine::CustomPostPass>().material = &filter;
  const Bitmap filtered = Frame();
  EXPECT_TRUE(MatchesGolden(filtered, "post_custom"));
  // Two colours only: white, and the dark one (0.1, 0.1, 0.3) in bytes.
  for (const Rgba8 c : {filtered.At(10, 10), filtered.At(80, 60), filtered.At(30, 100)}) {
    // 0.1 * 255 is 25.5 and 0.3 * 255 is 76.5. Both lie halfway between two bytes, so a difference
    // of one is allowed for rounding either way.
    const bool dark = std::abs(c.r - 26) <= 1 && std::abs(c.b - 77) <= 1;
    EXPECT_TRUE(c == (Rgba8{255, 255, 255, 255}) || dark)
        << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

// A strip of 16 tiles of 16 x 16: red across a tile, green up it, blue by tile.
Bitmap LutStrip(const std::function<Rgba8(float, float, float)>& map) {
  // At x = 35 the tile is 35 / 16 = 2 and the column in it 35 % 16 = 3, so red is 3 / 15 = 0.2 and
  // blue 2 / 15, about 0.13. Dividing by 15 and not 16 makes the last column, row and tile reach
  // exactly 1.
  Bitmap strip(256, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 256; ++x) {
      // Row 0 of the picture is the top of the texture: the greenest row.
      strip.At(x, y) = map(static_cast<float>(x % 16) / 15, static_cast<float>(15 - y) / 15,
                           static_cast<float>(x / 16) / 15);
    }
  }
  return strip;
}

// Rounds to the nearest byte, so 0.2 gives 51. The input must lie in 0 to 1, because a larger
// value would wrap in the cast instead of stopping at 255.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); }

TEST_F(EffectsRenderTest, ALookUpTableMapsColoursAndTheIdentityOneChangesNothing) {
  Camera& camera = StillLife();
  const Bitmap plain = Frame();
  auto& lut = world.assets().Create<engine::Texture>();
  // Each entry holds its own coordinates as a colour, so looking a colour up gives the same colour
  // back.
  lut.SetImage(LutStrip([](float r, float g, float b) {
    return Rgba8{Byte(r), Byte(g), Byte(b), 255};
  }));
  auto& grading = camera.sceneObject().AddComponent<engine::ColorGrading>();
  grading.lut = &lut;
  const Bitmap same = Frame();
  // The table has 16 steps a channel and its entries are rounded to bytes, so colours between the
  // steps may come back slightly off; three levels are allowed for that.
  for (const auto& [x, y] : {std::pair{5, 5}, {80, 60}, {40, 90}, {120, 80}}) {
    const Rgba8 a = plain.At(x, y), b = same.At(x, y);
    EXPECT_NEAR(a.r, b.r, 3);
    EXPECT_NEAR(a.g, b.g, 3);
    EXPECT_NEAR(a.b, b.b, 3);
  }
  // Sepia, half blended in.
  lut.SetImage(LutStrip([](float r, float g, float b) {
    // The weights add up to 1, so white gives l = 1. Red would then be 1.1 and has to be capped
    // before Byte, while blue becomes 0.6, or 153. The new image goes into the texture that the
    // grading already uses, so the renderer has to notice the change.
    const float l = 0.3f * r + 0.59f * g + 0.11f * b;
    return Rgba8{Byte(std::min(1.0f, l * 1.1f)), Byte(l * 0.9f), Byte(l * 0.6f), 255};
  }));
  grading.lutContribution = 0.8f;
  EXPECT_TRUE(MatchesGolden(Frame(), "post_lut"));
}

TEST_F(EffectsRenderTest, APortalMaskShowsWhatIsBehindItOnlyThroughTheStencil) {
  AddCamera({0, 0, -5}, {0, 0, 0}, Color::Black());
  // The room behind draws where the stencil is 1, or everywhere with "_StencilComp" = 8.
  Shader& room = AddShader("fx/portal-room", {"void main() { fragColor = _Color; }"});
  // With the default of 3, pixels pass where the stencil equals the reference of 1. The comparison
  // is read from this property, so a material can change it without another shader.
  room.properties = {{"_Color", engine::ShaderPropertyType::Color, 0, Color::White(), {}, {}},
                     {"_StencilComp", engine::ShaderPropertyType::Float, 3, {}, {}, {}}};
  room.stencil.enabled = true;
  room.stencil.ref = 1;
  room.stencil.compProperty = "_StencilComp";
  Material& roomMaterial = AddMaterial({0, 1, 0, 1});
  roomMaterial.SetShader(&room);
  // Large enough to fill the whole view, so any black pixel was held back by the stencil and not
  // missed by the quad.
  AddMesh(PrimitiveType::Quad, {0, 0, 2}, roomMaterial, {20, 20, 1});
  // The mask writes 1 into the stencil and nothing into the colour; added after the room, it
  // still draws first by its lower queue.
  Shader& mask = AddShader("fx/portal-mask", {"void main() { fragColor = vec4(0.0); }"});
  // Alpha blending with an output alpha of 0 leaves the colour below as it was; without blending
  // the mask would paint black.
  mask.blend = engine::BlendMode::Alpha;
  // The mask is nearer than the room. If it wrote depth, the room behind it would fail the depth
  // test exactly where the stencil lets it through.
  mask.zWrite = false;
  mask.renderQueue = 1990;
  mask.stencil.enabled = true;
  mask.stencil.ref = 1;
  // Replace stores the reference of 1 where the mask is drawn, and the room compares against the
  // same number. The two references have to stay equal.
  mask.stencil.pass = engine::StencilOp::Replace;
  Material& maskMaterial = AddMaterial(Color::White());
  maskMaterial.SetShader(&mask);
  AddMesh(PrimitiveType::Quad, {0, 0, -1}, maskMaterial, {1, 1, 1});
  Bitmap image = Frame();
  // The centre is covered by the mask's small quad and shows the room; the corner lies outside it
  // and keeps the black background.
  EXPECT_EQ(image.At(80, 60), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(image.At(10, 10), (Rgba8{0, 0, 0, 255}));
  // Changes the material alone. The mask still draws, but the room no longer depends on it and
  // reaches the corner.
  roomMaterial.SetFloat("_StencilComp", 8);
  image = Frame();
  EXPECT_EQ(image.At(10, 10), (Rgba8{0, 255, 0, 255}));
}

TEST_F(EffectsRenderTest, AShaderThatDoesNotCompileIsLoggedByNameAndDrawsNothing) {
  // Starts before the first frame, because that is when the shader is compiled and the message
  // logged.
  engine::LogCapture logs(world.log());
  AddCamera({0, 0, -3}, {0, 0, 0}, Color::Black());
  Shader& broken = AddShader("fx/broken", {"void main() {", "  fragColor = vec4(nope);", "}"});
  Material& material = AddMaterial(Color::White());
  material.SetShader(&broken);
  AddMesh(PrimitiveType::Cube, {0, 0, 0}, material);
  EXPECT_EQ(Frame().At(80, 60), (Rgba8{0, 0, 0, 255}));
  // A second frame with the same broken shader, to show that the failure is remembered and not
  // reported again.
  Frame();
  int errors = 0;
  for (const auto& line : logs.entries()) {
    // Messages about anything else are passed over, so unrelated log lines do not upset the count.
    if (line.text.find("shader 'fx/broken' (as a surface): fragment shader does not compile") ==
        std::string::npos) {
      continue;
    }
    ++errors;
    EXPECT_NE(line.text.find("line 2"), std::string::npos) << line.text;
  }
  EXPECT_EQ(errors, 1);  // once, not every frame
}

TEST_F(EffectsRenderTest, ASkyboxMaterialPaintsTheSky) {
  Camera& camera = AddCamera({0, 0, 0}, {0, 0, 1}, Color::Black());
  camera.clearFlags = engine::CameraClearFlags::Skybox;
  Material& sky = AddMaterial(Color::White(), "Skybox/Gradient");
  sky.SetColor("_SkyColor", {0.1f, 0.3f, 0.9f, 1});
  sky.SetColor("_HorizonColor", {1, 0.8f, 0.6f, 1});
  sky.SetColor("_GroundColor", {0.2f, 0.15f, 0.1f, 1});
  world.Global<engine::RenderSettings>().skybox = &sky;
  // A negative angle about x tilts the view upwards. The horizon moves towards the lower edge of
  // the picture, which is why row 110 is expected to be warm and row 2 blue.
  camera.transform().SetRotation(Quaternion::Euler(-20, 0, 0));  // looking a little up
  const Bitmap image = Frame();
  EXPECT_TRUE(MatchesGolden(image, "skybox_gradient"));
  EXPECT_GT(image.At(80, 2).b, image.At(80, 2).r);      // blue high up
  EXPECT_GT(image.At(80, 110).r, image.At(80, 110).b);  // warm towards the horizon

  // A panorama: its top half (above the horizon) blue, its bottom half green.
  Bitmap panorama(8, 4);
  // Rows 0 and 1 are blue, rows 2 and 3 green. Row 0 is the top of the picture, so a panorama
  // mapped upside down would swap the two colours checked below.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x)
      panorama.At(x, y) = y < 2 ? Rgba8{0, 0, 255, 255} : Rgba8{0, 255, 0, 255};
  }
  auto& texture = world.assets().Create<engine::Texture>();
  texture.SetImage(panorama);
  // Point filtering gives back unmixed texels, so the colours can be compared exactly.
  texture.filterMode = engine::FilterMode::Point;
  // The same material stays in place as the skybox; just its shader name and texture change, and
  // the next frame has to follow.
  sky.shader = "Skybox/Panoramic";
  sky.SetMainTexture(&texture);
  // 60 degrees up and then 60 down keep the centre pixel well away from the edge between the two
  // halves.
  camera.transform().SetRotation(Quaternion::Euler(-60, 0, 0));
  EXPECT_EQ(Frame().At(80, 60), (Rgba8{0, 0, 255, 255}));
  camera.transform().SetRotation(Quaternion::Euler(60, 0, 0));
  EXPECT_EQ(Frame().At(80, 60), (Rgba8{0, 255, 0, 255}));
}

TEST_F(EffectsRenderTest, AScreenSpaceCameraCanvasSitsInItsCamerasScene) {
  Camera& camera = AddCamera({0, 0, 0}, {0, 0, 1}, Color::Black());
  SceneObject& canvasObject = world.CreateObject("Canvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas.worldCamera = &camera;
  // The canvas lies 5 units in front of the camera and takes part in the depth test, so the quad
  // at distance 2 covers it.
  canvas.planeDistance = 5;
  SceneObject& panel = world.CreateObject("Panel", &canvasObject);
  auto& rect = panel.AddComponent<engine::RectTransform>();
  // Anchors at opposite corners with no extra size stretch the panel over the whole canvas, so
  // pixel (3, 3) near the corner is red as well.
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  panel.AddComponent<engine::Image>().color = {1, 0, 0, 1};
  // Nearer than the plane: in front of the canvas.
  AddMesh(PrimitiveType::Quad, {0, 0, 2}, AddMaterial({0, 0, 1, 1}, "Unlit"), {0.5f, 0.5f, 1});
  Bitmap image = Frame();
  EXPECT_EQ(image.At(80, 60), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(image.At(3, 3), (Rgba8{255, 0, 0, 255}));
  // Without its camera it is an overlay again, over everything.
  canvas.worldCamera = nullptr;
  image = Frame();
  EXPECT_EQ(image.At(80, 60), (Rgba8{255, 0, 0, 255}));
}

TEST_F(EffectsRenderTest, AUiImageDrawsThroughItsMaterialsShader) {
  // A square screen replaces the fixture's 160 x 120, so that the ring is a true circle and
  // positions in the picture are hundredths of its size.
  world.Global<engine::Screen>() = {100, 100};
  SceneObject& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>();
  SceneObject& ring = world.CreateObject("Ring", &canvasObject);
  auto& rect = ring.AddComponent<engine::RectTransform>();
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  // The record ring's fill: a ring lit up to "_RecordValue" of a turn, clockwise from the top.
  Shader& fill = AddShader(
      "fx/record-ring", {"void main() {", "  vec2 d = v_uv - 0.5;", "  float r = length(d) * 2.0;",
                         "  float turn = fract(atan(d.x, d.y) / 6.2831853 + 1.0);",
                         "  float on = step(0.7, r) * step(r, 1.0) * step(turn, _RecordValue);",
                         "  fragColor = vec4(v_color.rgb, on * v_color.a);", "}"});
  // The shader passes x before y to atan, so the angle starts at the top and grows clockwise.
  // Adding 1 and taking the fraction turns the negative angles of the left half into 0.5 to 1.
  fill.use = engine::ShaderUse::Sprite;
  fill.properties = {{"_RecordValue", engine::ShaderPropertyType::Float, 0, {}, {}, {}}};
  // The shader draws the full square and sets the alpha to 0 off the lit arc, so blending is what
  // keeps the rest of the square invisible.
  fill.blend = engine::BlendMode::Alpha;
  Material& material = AddMaterial(Color::White());
  material.SetShader(&fill);
  auto& image = ring.AddComponent<engine::Image>();
  image.color = {1, 0.2f, 0.2f, 1};
  image.material = &material;
  material.SetFloat("_RecordValue", 0.3f);
  Bitmap shot = Frame();
  // Pixel 92 is at about 0.925 across, 0.425 right of the centre: r = 0.85 lies within the ring,
  // and the turn of about 0.25 is below 0.3. Pixel 8 lies within the ring too, but at a turn of
  // about 0.75. The centre has r near 0, inside the hole.
  EXPECT_GT(shot.At(92, 50).r, 200);  // past a quarter turn: the right is lit
  EXPECT_EQ(shot.At(8, 50).r, 0);     // not the left
  EXPECT_EQ(shot.At(50, 50).r, 0);    // the middle is open
  material.SetFloat("_RecordValue", 1.0f);
  shot = Frame();
  EXPECT_GT(shot.At(8, 50).r, 200);
}

TEST_F(EffectsRenderTest, ASpriteDrawsItsCellThroughItsMaterialsShader) {
  AddCamera({0, 0, -3}, {0, 0, 0}, Color::Black());
  // A sheet of two cells, red and green; the sprite is the green one.
  Bitmap sheet(2, 1);
  sheet.At(0, 0) = {255, 0, 0, 255};
  sheet.At(1, 0) = {0, 255, 0, 255};
  auto& texture = world.assets().Create<engine::Texture>();
  texture.SetImage(sheet);
  // The cells are one texel wide, so smooth filtering would mix red into the green at the sprite's
  // edges.
  texture.filterMode = engine::FilterMode::Point;
  auto& sprite = world.assets().Create<engine::Sprite>();
  sprite.texture = &texture;
  // Starts at column 1 and is one texel wide: the green cell. At one pixel per unit the sprite is
  // one unit across and covers the centre of the view.
  sprite.rect = {1, 0, 1, 1};
  sprite.pixelsPerUnit = 1;
  Shader& invert = AddShader(
      "fx/invert", {"void main() { fragColor = vec4(1.0 - texture(_MainTex, v_uv).rgb, 1.0); }"});
  // Draws both faces, so the sprite shows whichever way its quad is turned to the camera.
  invert.cull = engine::CullMode::Off;
  Material& material = AddMaterial(Color::White());
  material.SetShader(&invert);
  auto& renderer = world.CreateObject("Sprite").AddComponent<engine::SpriteRenderer>();
  renderer.sprite = &sprite;
  renderer.sharedMaterial = &material;
  // Green inverted is magenta. The red cell would have given cyan, and the plain sprite shader
  // green, so this checks both the cell and the material.
  EXPECT_EQ(Frame().At(80, 60), (Rgba8{255, 0, 255, 255}));
}

// The painting's stamp: a brush drawn into a paint layer at the pen, over what the layer
// already holds.
TEST_F(EffectsRenderTest, BlitStampsThroughAMaterialIntoARenderTexture) {
  auto& layer = world.assets().Create<engine::RenderTexture>("Layer");
  layer.SetSize(20, 20);
  Shader& stamp =
      AddShader("fx/stamp", {"void main() {", "  float d = distance(v_uv, vec2(_penX, _penY));",
                             "  fragColor = vec4(_penColor.rgb, step(d, 0.15));", "}"});
  stamp.use = engine::ShaderUse::FullScreen;
  // The alpha is 1 within 0.15 of the pen and 0 elsewhere. Blending therefore keeps what the layer
  // already holds outside the dab; without it the second blit would wipe out the first.
  stamp.blend = engine::BlendMode::Alpha;
  stamp.properties = {{"_penX", engine::ShaderPropertyType::Float, 0, {}, {}, {}},
                      {"_penY", engine::ShaderPropertyType::Float, 0, {}, {}, {}},
                      {"_penColor", engine::ShaderPropertyType::Color, 0, Color::White(), {}, {}}};
  Material& brush = AddMaterial(Color::White());
  brush.SetShader(&stamp);
  engine::RenderSystem& system = world.Global<engine::RenderSystem>();
  brush.SetFloat("_penX", 0.25f);
  brush.SetFloat("_penY", 0.25f);
  // There is no source picture, because the brush works out its colour from the pen position
  // alone.
  ASSERT_TRUE(system.Blit(nullptr, layer, &brush));
  // Just x moves; y stays at 0.25, so the two dabs lie side by side, the second one red.
  brush.SetFloat("_penX", 0.75f);
  brush.SetColor("_penColor", {1, 0, 0, 1});
  ASSERT_TRUE(system.Blit(nullptr, layer, &brush));
  // Pixel (5, 15) has its middle at uv (0.275, 0.225), about 0.035 from the first pen position and
  // so inside the dab. Pixel (10, 5), at uv (0.525, 0.725), is more than 0.5 from both.
  const Bitmap pixels = system.ReadPixels(layer);
  // Row 0 is the top: uv (0.25, 0.25) is near the bottom-left.
  EXPECT_EQ(pixels.At(5, 15), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(pixels.At(15, 15), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(pixels.At(10, 5).a, 0);  // untouched, still clear
  // Without a material it copies.
  auto& copy = world.assets().Create<engine::RenderTexture>("Copy");
  copy.SetSize(20, 20);
  ASSERT_TRUE(system.Blit(&layer, copy));
  EXPECT_EQ(system.ReadPixels(copy).At(15, 15), (Rgba8{255, 0, 0, 255}));
}

// The packaged shader assets, loaded as the app loads them and drawn over the still life.
TEST_F(EffectsRenderTest, PackagedFilterShadersMatchGolden) {
  // Four steps up from this source file reach the folder that holds tests and content. The path
  // comes from the compiler, so the sources have to be at that place when the test runs.
  const std::filesystem::path shaders =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
      "content" / "packaged" / "shaders";
  std::vector<engine::ContentFile> files;
  for (const char* name : {"manga", "threshold"}) {
    engine::ContentFile file{std::string(name) + ".asset.json", {}};
    ASSERT_TRUE(engine::ReadTextFile(shaders / file.name, file.text)) << file.name;
    files.push_back(std::move(file));
  }
  // The loader looks up asset types in this registry, so it has to be filled before LoadAssets is
  // called.
  engine::TypeRegistry registry;
  engine::RegisterEngineTypes(registry);
  const std::vector<std::string> errors = engine::LoadAssets(files, registry, world.assets());
  ASSERT_TRUE(errors.empty()) << errors.front();
  Camera& camera = StillLife();
  // One pass serves both filters. Changing its material further down replaces the first filter
  // instead of stacking the second on top of it.
  auto& pass = camera.sceneObject().AddComponent<engine::CustomPostPass>();
  // A paper of warm grey and a frame band of ink along the top, as the lens authors them.
  auto& paper = world.assets().Create<engine::Texture>();
  paper.SetImage(Bitmap(4, 4, {245, 238, 222, 255}));
  Bitmap band(4, 8, {0, 0, 0, 0});
  // The top two of the eight rows are ink and the other six stay fully transparent, so the frame
  // leaves the rest of the picture free.
  for (int x = 0; x < 4; ++x) band.At(x, 0) = band.At(x, 1) = {20, 20, 20, 255};
  auto& frame = world.assets().Create<engine::Texture>();
  frame.SetImage(band);
  Material& manga = AddMaterial(Color::White());
  // The cast gives null if the name is not found or belongs to another kind of asset.
  manga.SetShader(dynamic_cast<Shader*>(world.assets().Find("shaders/manga")));
  manga.SetTexture("_Paper", &paper);
  manga.SetTexture("_FrameTop", &frame);
  // Has to match the screen size set by the fixture, as the shader is given the resolution through
  // this property.
  manga.SetVector("_ScreenResolution", {160, 120, 0, 0});
  manga.SetFloat("_DotSize", 3.0f);
  pass.material = &manga;
  EXPECT_TRUE(MatchesGolden(Frame(), "content_manga"));
  Material& threshold = AddMaterial(Color::White());
  threshold.SetShader(dynamic_cast<Shader*>(world.assets().Find("shaders/threshold")));
  threshold.SetFloat("_Threshold", 0.55f);
  pass.material = &threshold;
  EXPECT_TRUE(MatchesGolden(Frame(), "content_threshold"));
}

// A camera's effects apply to its own viewport only, and an overlay camera's effects see what
// the cameras under it drew.
TEST_F(EffectsRenderTest, PostEffectsStayInTheirCamerasViewport) {
  AddCamera({0, 0, -3}, {0, 0, 0}, {1, 0, 0, 1});
  Camera& overlay = AddCamera({0, 0, -3}, {0, 0, 0}, Color::Black());
  // The greater depth makes this camera draw second, over the red picture of the first.
  overlay.depth = 1;
  // Clears depth but keeps the colour, so the grading has the red from below to work on. A solid
  // colour would have left black there.
  overlay.clearFlags = engine::CameraClearFlags::DepthOnly;
  // The right half of the screen, columns 80 to 159. Column 20 lies outside it and has to keep its
  // full red.
  overlay.rect = {0.5f, 0, 0.5f, 1};
  // Bit 5 selects layer 5, the layer the quad is moved to below.
  overlay.cullingMask = 1 << 5;
  AddMesh(PrimitiveType::Quad, {0.8f, 0, 0}, AddMaterial({0, 0, 1, 1}, "Unlit"), {0.3f, 0.3f, 1})
      .sceneObject()
      .SetLayer(5);
  overlay.sceneObject().AddComponent<engine::ColorGrading>().gain = {0.5f, 0.5f, 0.5f, 1};
  const Bitmap image = Frame();
  EXPECT_EQ(image.At(20, 60), (Rgba8{255, 0, 0, 255}));  // left: the base camera alone
  // Half of 255 is 127.5. A value near 128 shows that the red was graded once; grading it twice
  // would give about 64.
  EXPECT_NEAR(image.At(150, 10).r, 128, 2);              // right: graded red kept from below
  EXPECT_EQ(image.At(150, 10).b, 0);
  const Rgba8 quad = image.At(148, 60);  // the overlay's quad, graded too
  EXPECT_NEAR(quad.b, 128, 2);
  // The quad is opaque and hides the red below it, so blue is the one colour left to be halved.
  EXPECT_EQ(quad.r, 0);
}

// The packaged globe surface, lit by the scene, its flow at the spin and time the landing
// page feeds it.
TEST_F(EffectsRenderTest, PackagedGlobeShaderMatchesGolden) {
  engine::ContentFile file{"fluid-globe.asset.json", {}};
  ASSERT_TRUE(engine::ReadTextFile(
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
          "content" / "packaged" / "shaders" / file.name,
      file.text));
  engine::TypeRegistry registry;
  engine::RegisterEngineTypes(registry);
  const std::vector<std::string> errors = engine::LoadAssets({file}, registry, world.assets());
  ASSERT_TRUE(errors.empty()) << errors.front();
  world.Global<engine::RenderSettings>().ambientLight = {0.25f, 0.25f, 0.3f, 1};
  SceneObject& sun = world.CreateObject("Sun");
  sun.transform().SetRotation(Quaternion::Euler(30, -40, 0));
  sun.AddComponent<engine::Light>();
  AddCamera({0, 0, -3.2f}, {0, 0, 0}, {0.02f, 0.03f, 0.08f, 1});
  // Land: two blobs in the mask.
  Bitmap mask(64, 32, {0, 0, 0, 0});
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Distance from the blob's centre, with the rows stretched so that the blob comes out wider
      // than high. Around (20, 12) the limit of 5 takes in (24, 12), at distance 4, but not (20,
      // 16), whose 4 rows count as 6.4.
      const float a = std::hypot(static_cast<float>(x - 20), static_cast<float>(y - 12) * 1.6f);
      const float b = std::hypot(static_cast<float>(x - 42), static_cast<float>(y - 20) * 1.3f);
      if (a < 5 || b < 4) mask.At(x, y) = {255, 255, 255, 255};
    }
  }
  auto& land = world.assets().Create<engine::Texture>();
  land.SetImage(mask);
  Material& globe = AddMaterial(Color::White());
  globe.SetShader(dynamic_cast<Shader*>(world.assets().Find("shaders/fluid-globe")));
  globe.SetTexture("_LandMask", &land);
  globe.SetFloat("_Mouse", 3);
  // Turned about the vertical axis after it is placed, which decides which part of the land mask
  // faces the camera in the golden picture.
  AddMesh(PrimitiveType::Sphere, {0, 0, 0}, globe, {2, 2, 2})
      .sceneObject()
      .transform()
      .SetRotation(Quaternion::Euler(0, 200, 0));
  EXPECT_TRUE(MatchesGolden(Frame(), "content_globe"));
}

}  // namespace
}  // namespace lumora::platform
