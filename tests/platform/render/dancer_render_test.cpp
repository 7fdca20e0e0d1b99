// The two Nigeria dancers as a phone held at chest height sees them on a floor, one picture a
// move: the challenge dancer on the left at the start of the loop, the lens dancer on the
// right a quarter of the loop later, so each picture shows two moments of the move.
// After regenerating the dancers (tools/art/generate), look at the new pictures and refresh
// the references with LUMORA_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <memory>

#include "../model/dancer_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/ui/screen.h"
#include "golden.h"
#include "platform/render/gl_renderer.h"
#include "software_gl.h"

namespace lumora::platform::testing {
namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

class DancerRenderTest : public DancerContentTest {
 protected:
  void SetUp() override {
    RasteriseOnTheCallingThread();
    DancerContentTest::SetUp();
    std::string error;
    renderer_ = GlRenderer::CreateHeadless(&error);
    ASSERT_TRUE(renderer_) << error;
    engine::AttachRenderer(world, renderer_);
    world.Global<engine::Screen>() = {360, 400};

    SceneObject& cameraObject = world.CreateObject("Camera");
    const Vector3 eye{0, 1.45f, 4.4f}, target{0, 0.85f, 0};
    cameraObject.transform().SetPosition(eye);
    cameraObject.transform().SetRotation(Quaternion::LookRotation(target - eye));
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = {0.93f, 0.86f, 0.74f, 1};
    camera.fieldOfView = 45;
    SceneObject& sun = world.CreateObject("Sun");
    sun.transform().SetRotation(Quaternion::Euler(40, 160, 0));
    sun.AddComponent<engine::Light>().intensity = 0.9f;
    world.Global<engine::RenderSettings>().ambientLight = {0.5f, 0.48f, 0.46f, 1};
    SceneObject& floor = world.CreateObject("Floor");
    floor.transform().SetLocalScale({2, 1, 2});
    floor.AddComponent<engine::MeshFilter>().mesh =
        &engine::PrimitiveMesh(world, engine::PrimitiveType::Plane);
    auto& material = world.assets().Create<engine::Material>("floor");
    material.SetColor({0.62f, 0.55f, 0.47f, 1});
    floor.AddComponent<engine::MeshRenderer>().sharedMaterial = &material;
  }

  std::shared_ptr<GlRenderer> renderer_;
};

TEST_F(DancerRenderTest, EachMoveOnTheFloorMatchesGolden) {
  engine::Animator& left = Dancer(kDancers[0]);
  engine::Animator& right = Dancer(kDancers[1]);
  // The camera looks along -z, so +x is on the left of the picture.
  left.transform().SetPosition({0.65f, 0, 0});
  right.transform().SetPosition({-0.65f, 0, 0});
  left.speed = right.speed = 0;  // hold the poses
  for (const char* state :
       {"ShakuDancerAnimations", "ArmsOut", "ArmsOverHead", "ShakaShaking", "ShakaToEar"}) {
    SCOPED_TRACE(state);
    left.Play(state, 0, 0);
    right.Play(state, 0, 0.25f);
    runner.RunFrame();
    engine::Bitmap image;
    ASSERT_TRUE(world.Global<engine::RenderSystem>().ReadScreen(image));
    EXPECT_TRUE(MatchesGolden(image, std::string("dancers_") + state));
  }
}

}  // namespace
}  // namespace lumora::platform::testing
