/*
 * Exercises the render system with a fake renderer that writes its calls into a list of strings,
 * so that tests can compare the exact order and number of draws without a graphics device. The
 * fixture owns a FrameRunner and looks up the system in its world; a test adds cameras, lights and
 * renderers, runs frames, and then reads either the event list or the system's own lists. Some
 * tests attach no renderer at all and check what is still answered. The last ones cover meshes
 * shared per world and the size, pixel and version rules of textures.
 */
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_runner.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

namespace lumora::engine {
namespace {

// Records where in the frame it is called, and what it saw.
class RecordingRenderer : public Renderer {
 public:
  // The log is held by reference, so entries land directly in the vector that the test compares.
  explicit RecordingRenderer(std::vector<std::string>& events) : events_(events) {}
  void RenderFrame(RenderSystem& scene) override {
    // The camera count goes into the entry, so "render 1" also shows that the system had one
    // enabled camera when the frame was drawn.
    events_.push_back("render " + std::to_string(scene.cameras().size()));
  }
  bool RenderCamera(RenderSystem&, Camera& camera) override {
    events_.push_back("camera " + camera.sceneObject().name());
    return true;
  }
  bool ReadPixels(const RenderTexture& texture, Bitmap& out) override {
    // A fixed colour that is not zero tells pixels from this renderer apart from the transparent
    // black read when none is attached.
    out = Bitmap(texture.width(), texture.height(), {1, 2, 3, 4});
    return true;
  }
  bool ReadScreen(Bitmap&) override { return false; }

 private:
  std::vector<std::string>& events_;
};

// Logs its LateUpdate and an end-of-frame routine around the render step.
class FrameProbe : public Component {
 public:
  // Has to be set before the first frame runs, since LateUpdate and the routine use it unchecked.
  std::vector<std::string>* events = nullptr;
  void Start() override { StartRoutine(EndOfFrames()); }
  void LateUpdate() override { events->push_back("late update"); }
  // The loop never ends by itself: it is suspended at each wait and adds one entry per frame once
  // the wait is over.
  Routine EndOfFrames() {
    while (true) {
      co_await EndOfFrame();
      events->push_back("end of frame");
    }
  }
};

// The world and system references point into the runner, so the runner has to be declared before
// them.
struct RenderSystemFixture : ::testing::Test {
  FrameRunner runner;
  World& world = runner.world();
  RenderSystem& system = world.Global<RenderSystem>();
  std::vector<std::string> events;

  Camera& AddCamera(const std::string& name, float depth) {
    Camera& camera = world.CreateObject(name).AddComponent<Camera>();
    camera.depth = depth;
    return camera;
  }
};

TEST_F(RenderSystemFixture, RendersBetweenLateUpdateAndEndOfFrame) {
  AttachRenderer(world, std::make_shared<RecordingRenderer>(events));
  world.CreateObject("Probe").AddComponent<FrameProbe>().events = &events;
  AddCamera("Main", 0);
  // Two frames rather than one, to show that the routine waits again and the order repeats.
  runner.RunFrames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"late update", "render 1", "end of frame",
                                              "late update", "render 1", "end of frame"}));
}

TEST_F(RenderSystemFixture, OnDemandOnlyAReadOfTheScreenDraws) {
  AttachRenderer(world, std::make_shared<RecordingRenderer>(events));
  system.SetDrawEveryFrame(false);
  AddCamera("Main", 0);
  runner.RunFrames(3);
  EXPECT_TRUE(events.empty()) << "no frame is drawn as it passes";
  Bitmap screen;
  // With drawing per frame turned off, the read itself has to cause a draw, which adds the first
  // "render 1" after three frames that added nothing.
  system.ReadScreen(screen);
  EXPECT_EQ(events, (std::vector<std::string>{"render 1"}));
  system.SetDrawEveryFrame(true);
  // This read adds no entry. The second "render 1" comes from the frame run after it.
  system.ReadScreen(screen);
  runner.RunFrame();
  EXPECT_EQ(events, (std::vector<std::string>{"render 1", "render 1"}))
      << "drawn each frame again, a read takes the last one";
}

TEST_F(RenderSystemFixture, KeepsOnlyEnabledActiveParts) {
  Camera& camera = AddCamera("Cam", 0);
  SceneObject& body = world.CreateObject("Body");
  body.AddComponent<MeshFilter>().mesh = &PrimitiveMesh(world, PrimitiveType::Cube);
  auto& mesh = body.AddComponent<MeshRenderer>();
  auto& sprite = body.AddComponent<SpriteRenderer>();
  auto& light = body.AddComponent<Light>();
  EXPECT_EQ(system.cameras(), (std::vector<Camera*>{&camera}));
  EXPECT_EQ(system.meshRenderers(), (std::vector<MeshRenderer*>{&mesh}));
  EXPECT_EQ(system.spriteRenderers(), (std::vector<SpriteRenderer*>{&sprite}));
  EXPECT_EQ(system.lights(), (std::vector<Light*>{&light}));

  // Parts leave the lists in two ways: the body's go because their object is inactive, the
  // camera's because the component itself is disabled.
  body.SetActive(false);
  camera.SetEnabled(false);
  EXPECT_TRUE(system.cameras().empty());
  EXPECT_TRUE(system.meshRenderers().empty());
  EXPECT_TRUE(system.spriteRenderers().empty());
  EXPECT_TRUE(system.lights().empty());

  // Activated again first, so that the destruction has listed parts to remove. A frame runs before
  // the check, so the test does not require the removal to be immediate.
  body.SetActive(true);
  world.Destroy(body);
  runner.RunFrame();
  EXPECT_TRUE(system.meshRenderers().empty());
}

TEST_F(RenderSystemFixture, OrdersTextureCamerasFirstThenByDepth) {
  Camera& screenHigh = AddCamera("ScreenHigh", 5);
  Camera& screenLow = AddCamera("ScreenLow", -1);
  Camera& textureCam = AddCamera("Texture", 10);
  Camera& screenLowToo = AddCamera("ScreenLowToo", -1);
  RenderTexture target(4, 4);
  // A target texture outweighs depth: this camera comes first although its depth of 10 is the
  // highest. The two cameras at -1 tie and keep the order they were created in, and depth 5 comes
  // last.
  textureCam.targetTexture = &target;
  EXPECT_EQ(system.CamerasInRenderOrder(),
            (std::vector<Camera*>{&textureCam, &screenLow, &screenLowToo, &screenHigh}));
}

TEST_F(RenderSystemFixture, FindsTheMainCameraAndTheBrightestDirectionalLight) {
  AddCamera("Other", 0);
  EXPECT_EQ(system.mainCamera(), nullptr);
  Camera& main = AddCamera("Main", 0);
  main.sceneObject().SetTag("MainCamera");
  EXPECT_EQ(system.mainCamera(), &main);

  auto& dim = world.CreateObject("Dim").AddComponent<Light>();
  dim.intensity = 0.5f;
  auto& point = world.CreateObject("Point").AddComponent<Light>();
  point.type = LightType::Point;
  // Far brighter than the others, yet passed over because it is a point light. Among the
  // directional ones 0.5 wins while alone and then loses to 1.5.
  point.intensity = 8;
  EXPECT_EQ(system.mainLight(), &dim);
  auto& bright = world.CreateObject("Bright").AddComponent<Light>();
  bright.intensity = 1.5f;
  EXPECT_EQ(system.mainLight(), &bright);
}

TEST_F(RenderSystemFixture, WithoutARendererTheModelStillWorks) {
  Camera& camera = AddCamera("Cam", 0);
  RenderTexture target(3, 2);
  camera.targetTexture = &target;
  runner.RunFrames(3);
  // Without a renderer the call reports failure, while ReadPixels still returns a bitmap of the
  // target's size, filled with transparent black.
  EXPECT_FALSE(camera.Render());
  const Bitmap pixels = system.ReadPixels(target);
  EXPECT_EQ(pixels.width(), 3);
  EXPECT_EQ(pixels.height(), 2);
  EXPECT_EQ(pixels.At(0, 0), (Rgba8{0, 0, 0, 0}));
  Bitmap screen;
  EXPECT_FALSE(system.ReadScreen(screen));
}

TEST_F(RenderSystemFixture, CaptureGoesThroughTheRenderer) {
  AttachRenderer(world, std::make_shared<RecordingRenderer>(events));
  Camera& camera = AddCamera("Capture", 0);
  // A disabled camera is missing from the system's list, but an explicit Render() must still reach
  // the renderer. No frame is run, so that call is the single event.
  camera.SetEnabled(false);
  EXPECT_TRUE(camera.Render());
  RenderTexture target(2, 2);
  EXPECT_EQ(system.ReadPixels(target).At(1, 1), (Rgba8{1, 2, 3, 4}));
  EXPECT_EQ(events, (std::vector<std::string>{"camera Capture"}));
}

TEST(RenderSystem, PrimitiveMeshesAreSharedPerWorld) {
  FrameRunner a, b;
  Mesh& sphere = PrimitiveMesh(a.world(), PrimitiveType::Sphere);
  // Addresses are compared, not contents: the same world must hand out the same object, and
  // another world its own.
  EXPECT_EQ(&PrimitiveMesh(a.world(), PrimitiveType::Sphere), &sphere);
  EXPECT_NE(&PrimitiveMesh(b.world(), PrimitiveType::Sphere), &sphere);
  EXPECT_EQ(sphere.name(), "Sphere");
  EXPECT_EQ(sphere.data().triangleCount(), MakePrimitive(PrimitiveType::Sphere).triangleCount());
}

TEST(Texture, RenderTexturesKeepTheirSizeInRangeAndNoCpuPixels) {
  // The width of 1048576 is cut to the largest side allowed and the negative height raised to 1.
  RenderTexture huge(1 << 20, -5);
  EXPECT_EQ(huge.width(), RenderTexture::kMaxSide);
  EXPECT_EQ(huge.height(), 1);
  EXPECT_TRUE(huge.image().empty());
  // Reading through the base type shows that code which knows only Texture sees the new size too.
  const Texture& asTexture = huge;
  huge.SetSize(640, 480);
  EXPECT_EQ(asTexture.width(), 640);
  EXPECT_EQ(asTexture.height(), 480);
}

TEST(Texture, PixelEditsUseTextureCoordinatesAndApplyBumpsTheVersion) {
  Texture texture(Bitmap(2, 2));
  const auto version = texture.version();
  texture.SetPixel(0, 0, {9, 9, 9, 9});  // bottom-left
  // Texture rows count from the bottom and bitmap rows from the top, so row 0 of a texture 2 high
  // is bitmap row 2 - 1 - 0 = 1.
  EXPECT_EQ(texture.image().At(0, 1), (Rgba8{9, 9, 9, 9}));
  EXPECT_EQ(texture.GetPixel(0, 0), (Rgba8{9, 9, 9, 9}));
  texture.SetPixel(5, 5, {1, 1, 1, 1});  // outside: ignored
  EXPECT_EQ(texture.version(), version);
  texture.Apply();
  EXPECT_GT(texture.version(), version);
  texture.SetImage(Bitmap(3, 1));
  EXPECT_EQ(texture.width(), 3);
  // More than version + 1 means at least two steps since the start: one from Apply and another
  // from SetImage, which needs no Apply of its own.
  EXPECT_GT(texture.version(), version + 1);
}

}  // namespace
}  // namespace lumora::engine
