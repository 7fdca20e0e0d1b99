/*
 * Builds two complete worlds side by side, each with its own renderer and GL context, and checks
 * that destroying one renderer leaves the other able to draw. Both worlds first draw a frame, so
 * each has its objects uploaded. One chosen world then draws again, which settles whose context is
 * current at the moment of destruction. The survivor's screen is read back both before and after
 * it draws another frame.
 */
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/render_system.h"
#include "engine/ui/screen.h"
#include "platform/render/gl_renderer.h"
#include "software_gl.h"

namespace lumora::platform {
namespace {

using engine::Bitmap;
using engine::Rgba8;

// A world with a renderer of its own, drawing a two-colour picture over the whole screen: its
// mesh, texture, shaders and screen are GL objects that another renderer's context has under
// the same names.
struct View {
  View(Rgba8 top, Rgba8 bottom) : top(top), bottom(bottom) {
    std::string error;
    renderer = GlRenderer::CreateHeadless(&error);
    if (!renderer) ADD_FAILURE() << error;
    engine::AttachRenderer(world, renderer);
    world.Global<engine::Screen>() = {64, 48};
    engine::SceneObject& eye = world.CreateObject("Camera");
    eye.transform().SetPosition({0, 0, -1.5f});
    eye.AddComponent<engine::Camera>().clearFlags = engine::CameraClearFlags::SolidColor;
    // One texel for each half: with point filtering the 1x2 picture becomes two flat bands on the
    // quad, so the screen can be compared exactly.
    Bitmap picture(1, 2);
    picture.At(0, 0) = top;
    picture.At(0, 1) = bottom;
    auto& texture = world.assets().Create<engine::Texture>();
    texture.filterMode = engine::FilterMode::Point;
    texture.SetImage(picture);
    auto& material = world.assets().Create<engine::Material>();
    material.shader = "Unlit";
    material.SetMainTexture(&texture);
    engine::SceneObject& quad = world.CreateObject("Quad");
    quad.transform().SetLocalScale({4, 4, 1});
    quad.AddComponent<engine::MeshFilter>().mesh =
        &engine::PrimitiveMesh(world, engine::PrimitiveType::Quad);
    quad.AddComponent<engine::MeshRenderer>().sharedMaterial = &material;
  }

  // The renderer is shared, so it is destroyed only when no owner is left; the world is detached
  // first for that reason.
  void Destroy() {
    engine::AttachRenderer(world, nullptr);
    renderer.reset();
  }

  // What the screen shows, as its last frame left it.
  void ExpectPicture() {
    Bitmap screen;
    ASSERT_TRUE(world.Global<engine::RenderSystem>().ReadScreen(screen));
    // Of the 48 rows, 5 and 42 lie well inside the upper and lower halves, clear of the seam in
    // the middle.
    EXPECT_EQ(screen.At(32, 5), top);
    EXPECT_EQ(screen.At(32, 42), bottom);
  }

  engine::FrameRunner runner;
  // Bound to the runner above, so it must stay declared after it: members are initialised in
  // declaration order.
  engine::World& world = runner.world();
  Rgba8 top, bottom;
  std::shared_ptr<GlRenderer> renderer;
};

TEST(GlRendererContextsTest, ARendererGoingLeavesTheOtherDrawingItsOwnObjects) {
  testing::RasteriseOnTheCallingThread();
  const struct {
    int dies;
    int worksLast;  // whose context is current when the other goes
  } cases[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("renderer " + std::to_string(c.dies) + " goes after renderer " +
                 std::to_string(c.worksLast) + " drew");
    View views[] = {{{255, 0, 0, 255}, {0, 0, 255, 255}}, {{0, 255, 0, 255}, {255, 255, 0, 255}}};
    // The constructor can only record a failure, not stop the test; this stops it before a null
    // renderer is used.
    ASSERT_TRUE(views[0].renderer && views[1].renderer);
    for (View& view : views) {
      view.runner.RunFrame();
      view.ExpectPicture();
    }
    views[c.worksLast].runner.RunFrame();
    View& survivor = views[1 - c.dies];

    views[c.dies].Destroy();
    if (c.worksLast == c.dies) {
      EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT) << "a context destroyed stays current";
    } else {
      EXPECT_TRUE(survivor.renderer->context().IsCurrent()) << "the one working was switched away";
    }
    // When the dying renderer drew last, no context is current here, so the read-back has to work
    // from that state too.
    survivor.ExpectPicture();
    survivor.runner.RunFrame();  // with the mesh, texture and shaders it uploaded before
    survivor.ExpectPicture();
  }
}

}  // namespace
}  // namespace lumora::platform
