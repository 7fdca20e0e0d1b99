/*
 * Draws primitive meshes into small offscreen targets and checks the pixels read back. A test
 * binds and clears its target, hands view, projection and lighting to Begin, issues its draws and
 * then reads the result. Two tests compare whole lit scenes with golden images; the others isolate
 * culling, depth, orthographic scale and light direction with expectations that can be worked out
 * by hand, so that a failure there points at one rule.
 */
#include <gtest/gtest.h>

#include "engine/render/primitive_meshes.h"
#include "gl_fixture.h"
#include "golden.h"
#include "platform/render/gpu_mesh.h"
#include "platform/render/mesh_pipeline.h"

namespace lumora::platform {
namespace {

using engine::Bitmap;
using engine::Color;
using engine::MakePrimitive;
using engine::PrimitiveType;
using engine::Quaternion;
using engine::Rgba8;
using engine::Vector3;
using testing::GlTest;
using testing::MatchesGolden;

// Gives each test a fresh pipeline, created after the base class has done its own setup. A failed
// ASSERT in SetUp makes gtest skip the test body, so tests may dereference pipeline_ without
// checking it.
class MeshRenderTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    std::string error;
    pipeline_ = MeshPipeline::Create(&error);
    ASSERT_TRUE(pipeline_) << error;
  }

  // View wants a rotation, not a target, so the forward direction is derived as lookAt - position.
  // The two points must differ, since a zero vector has no direction.
  static engine::Matrix4x4 CameraAt(Vector3 position, Vector3 lookAt) {
    return engine::Matrix4x4::View(position, Quaternion::LookRotation(lookAt - position));
  }

  std::unique_ptr<MeshPipeline> pipeline_;
};

TEST_F(MeshRenderTest, LitSphereMatchesGolden) {
  RenderTarget target = MakeTarget(192, 192, true);
  target.Bind();
  ClearBoundTarget(Color{0.05f, 0.05f, 0.08f, 1.0f}, true);
  SceneLighting light;
  light.lightDirection = Vector3{-1, -1, 1};  // from the upper right, behind the camera
  light.ambient = {0.15f, 0.15f, 0.2f, 1};
  pipeline_->Begin(CameraAt({0, 0, -2.5f}, {0, 0, 0}),
                   engine::Matrix4x4::Perspective(40, 1, 0.1f, 100), light);
  const GpuMesh sphere(MakePrimitive(PrimitiveType::Sphere));
  MeshMaterial material;
  material.shading = Shading::Lit;
  material.color = {1.0f, 0.55f, 0.15f, 1};
  pipeline_->Draw(sphere, engine::Matrix4x4::Identity(), material);
  EXPECT_TRUE(MatchesGolden(target.ReadPixels(), "lit_sphere"));
}

TEST_F(MeshRenderTest, PrimitivesSceneMatchesGolden) {
  RenderTarget target = MakeTarget(320, 192, true);
  target.Bind();
  ClearBoundTarget(Color{0.55f, 0.70f, 0.85f, 1.0f}, true);
  SceneLighting light;
  light.lightDirection = Vector3{0.4f, -1.0f, 0.6f};
  // The aspect ratio repeats the 320x192 size of the target; change one without the other and the
  // shapes come out stretched.
  pipeline_->Begin(CameraAt({0, 3.0f, -7.0f}, {0, 0.3f, 0}),
                   engine::Matrix4x4::Perspective(45, 320.0f / 192.0f, 0.1f, 100), light);
  struct Item {
    PrimitiveType type;
    Vector3 position, euler, scale;
    Color color;
  };
  const Item items[] = {
      {PrimitiveType::Plane, {0, 0, 0}, {0, 0, 0}, {0.8f, 1, 0.8f}, {0.45f, 0.6f, 0.35f, 1}},
      {PrimitiveType::Cube, {-2.4f, 0.5f, 0}, {0, 30, 0}, {1, 1, 1}, {0.85f, 0.25f, 0.25f, 1}},
      {PrimitiveType::Sphere, {-0.8f, 0.5f, 0.5f}, {0, 0, 0}, {1, 1, 1}, {0.95f, 0.85f, 0.3f, 1}},
      {PrimitiveType::Cylinder,
       {0.8f, 0.5f, 0},
       {0, 0, 0},
       {0.8f, 0.5f, 0.8f},
       {0.3f, 0.5f, 0.9f, 1}},
      {PrimitiveType::Quad, {2.4f, 0.7f, 0}, {0, 20, 0}, {1.2f, 1.2f, 1}, {0.8f, 0.4f, 0.9f, 1}},
      // Partly inside the cube: depth testing must cut it.
      {PrimitiveType::Sphere,
       {-2.0f, 0.9f, -0.2f},
       {0, 0, 0},
       {0.7f, 0.7f, 0.7f},
       {0.2f, 0.8f, 0.8f, 1}},
  };
  // Each mesh is destroyed at the end of its iteration, before the pixels are read, so the test
  // also relies on Draw needing the mesh no longer than the call itself.
  for (const Item& item : items) {
    const GpuMesh mesh(MakePrimitive(item.type));
    MeshMaterial material;
    material.shading = Shading::Lit;
    material.color = item.color;
    pipeline_->Draw(
        mesh, engine::Matrix4x4::Trs(item.position, Quaternion::Euler(item.euler), item.scale),
        material);
  }
  EXPECT_TRUE(MatchesGolden(target.ReadPixels(), "primitives"));
}

// Looks at a quad from the front and from behind; only the front is drawn with culling.
TEST_F(MeshRenderTest, BackFacesAreCulledUnlessAsked) {
  RenderTarget target = MakeTarget(16, 16, true);
  const GpuMesh quad(MakePrimitive(PrimitiveType::Quad));
  struct Case {
    float cameraZ;
    bool cull;
    bool visible;
  };
  // The second and third cases share a camera behind the quad and differ in culling alone. The
  // third proves that the quad is in view from there, so the black pixel of the second comes from
  // culling and not from a camera that misses.
  for (const Case c : {Case{-2, true, true}, Case{2, true, false}, Case{2, false, true}}) {
    target.Bind();
    ClearBoundTarget(Color::Black(), true);
    pipeline_->Begin(CameraAt({0, 0, c.cameraZ}, {0, 0, 0}),
                     engine::Matrix4x4::Perspective(60, 1, 0.1f, 10), {});
    MeshMaterial material;
    material.cullBack = c.cull;
    pipeline_->Draw(quad, engine::Matrix4x4::Identity(), material);
    // From 2 units away with a 60 degree field of view the picture spans about 1.15 units above
    // and below its middle. A unit quad thus reaches about 3.5 pixels out from the centre, and
    // pixel (8, 8) lies well inside it. No colour is set, so white is what the default material
    // must give.
    const Rgba8 centre = target.ReadPixels().At(8, 8);
    EXPECT_EQ(centre, c.visible ? (Rgba8{255, 255, 255, 255}) : (Rgba8{0, 0, 0, 255}))
        << "camera z " << c.cameraZ << " cull " << c.cull;
  }
}

// Both quads cover the centre pixel, at depths 1 and 3. Drawing the near one last would give red
// even without a depth test; drawing it first gives red only if the later blue quad is rejected
// there. Running both orders tells the two apart.
TEST_F(MeshRenderTest, NearerSurfacesHideFartherOnesInAnyDrawOrder) {
  RenderTarget target = MakeTarget(16, 16, true);
  const GpuMesh quad(MakePrimitive(PrimitiveType::Quad));
  MeshMaterial nearMaterial, farMaterial;
  nearMaterial.color = {1, 0, 0, 1};
  farMaterial.color = {0, 0, 1, 1};
  const engine::Matrix4x4 nearModel = engine::Matrix4x4::Translation({0, 0, 1}),
                          farModel = engine::Matrix4x4::Translation({0, 0, 3});
  for (bool nearFirst : {true, false}) {
    target.Bind();
    // Cleared in each round, so that the red left by the first cannot pass for the result of the
    // second.
    ClearBoundTarget(Color::Black(), true);
    pipeline_->Begin(engine::Matrix4x4::Identity(), engine::Matrix4x4::Perspective(60, 1, 0.1f, 10),
                     {});
    // The two opposite conditions draw the near quad exactly once per round, either before or
    // after the far one.
    if (nearFirst) pipeline_->Draw(quad, nearModel, nearMaterial);
    pipeline_->Draw(quad, farModel, farMaterial);
    if (!nearFirst) pipeline_->Draw(quad, nearModel, nearMaterial);
    EXPECT_EQ(target.ReadPixels().At(8, 8), (Rgba8{255, 0, 0, 255})) << "near first " << nearFirst;
  }
}

TEST_F(MeshRenderTest, OrthographicSizeMapsWorldUnitsToPixels) {
  // Half-height 2 over 64 pixels: 16 pixels per unit, so a unit quad covers 16x16 pixels.
  RenderTarget target = MakeTarget(64, 64, true);
  target.Bind();
  ClearBoundTarget(Color::Black(), true);
  pipeline_->Begin(engine::Matrix4x4::Identity(),
                   engine::Matrix4x4::Orthographic(-2, 2, -2, 2, 0.1f, 10), {});
  pipeline_->Draw(GpuMesh(MakePrimitive(PrimitiveType::Quad)),
                  engine::Matrix4x4::Translation({0, 0, 5}), MeshMaterial{});
  const Bitmap image = target.ReadPixels();
  int lit = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) lit += image.At(x, y).r > 128 ? 1 : 0;
  }
  // The edges at -0.5 and 0.5 land on pixel borders: (-0.5 + 2) * 16 = 24 and (0.5 + 2) * 16 = 40.
  // Columns and rows 24 to 39 are covered with no partial pixels, which is why an exact count can
  // be expected. The z of 5 does not affect the size in an orthographic view.
  EXPECT_EQ(lit, 16 * 16);
  EXPECT_GT(image.At(32, 32).r, 128);
  // Column 20 is four pixels left of the quad's edge at 24, so it must keep the clear colour.
  EXPECT_EQ(image.At(20, 32).r, 0);
}

TEST_F(MeshRenderTest, LightFacingSideIsBrighterThanAmbientSide) {
  RenderTarget target = MakeTarget(64, 64, true);
  target.Bind();
  ClearBoundTarget(Color::Black(), true);
  SceneLighting light;
  light.lightDirection = {-1, 0, 0};  // travelling towards -x: lights the +x side
  light.ambient = {0.1f, 0.1f, 0.1f, 1};
  pipeline_->Begin(engine::Matrix4x4::View({0, 0, -2}, Quaternion::Identity()),
                   engine::Matrix4x4::Perspective(50, 1, 0.1f, 10), light);
  MeshMaterial material;
  material.shading = Shading::Lit;
  pipeline_->Draw(GpuMesh(MakePrimitive(PrimitiveType::Sphere)), engine::Matrix4x4::Identity(),
                  material);
  const Bitmap image = target.ReadPixels();
  // +x is to the right on screen in this frame.
  EXPECT_GT(image.At(44, 32).r, 150);
  // Ambient 0.1 on the default material comes to about 25 of 255, between the two bounds. The
  // upper one catches light leaking onto the far side; the lower one catches a missing ambient
  // term, or a negative diffuse term that eats it up.
  EXPECT_LT(image.At(20, 32).r, 40);
  EXPECT_GT(image.At(20, 32).r, 10);  // ambient only, but not black
}

}  // namespace
}  // namespace lumora::platform
