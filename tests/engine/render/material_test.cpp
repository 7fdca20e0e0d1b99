/*
 * Checks materials on their own and then as mesh renderers use them. A material is a set of named
 * values, each with one kind, plus a shader name and a render queue; main texture, colour, scale
 * and offset are reached through shortcuts. A renderer draws with its shared material until
 * material() is called, which clones that material into a copy the renderer owns. The renderer
 * tests follow that switch and the end of the copy's life.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "engine/core/frame_runner.h"
#include "engine/render/mesh_renderer.h"

namespace lumora::engine {
namespace {

TEST(Material, NamedPropertiesKeepTheirKind) {
  Material material("Unlit");
  Texture texture(Bitmap(2, 2));
  material.SetFloat("_Mouse", 0.25f);
  material.SetColor("_Tint", {0.1f, 0.2f, 0.3f, 0.4f});
  material.SetVector("_ScreenResolution", {1080, 1920, 0, 0});
  material.SetTexture("_MainTex", &texture);
  EXPECT_EQ(material.GetFloat("_Mouse"), 0.25f);
  EXPECT_EQ(material.GetColor("_Tint"), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(material.GetVector("_ScreenResolution"), (Vector4{1080, 1920, 0, 0}));
  EXPECT_EQ(material.mainTexture().Get(), &texture);

  // Absent, or asked for as another kind: the kind's empty value.
  EXPECT_FALSE(material.HasProperty("_TimeOffset"));
  EXPECT_EQ(material.GetFloat("_TimeOffset"), 0.0f);
  // The name exists here but holds a colour, and reading it as a float gives 0 rather than the
  // first channel, 0.1.
  EXPECT_EQ(material.GetFloat("_Tint"), 0.0f);
  EXPECT_EQ(material.GetColor("_Mouse"), Color::Clear());
  // Setting another kind replaces the property.
  material.SetFloat("_Tint", 2.0f);
  EXPECT_EQ(material.GetFloat("_Tint"), 2.0f);
  EXPECT_EQ(material.GetColor("_Tint"), Color::Clear());
}

TEST(Material, StartsWhiteOpaqueAndUntransformed) {
  Material material;
  EXPECT_EQ(material.shader, "Lit");
  EXPECT_EQ(material.color(), Color::White());
  EXPECT_FALSE(material.isTransparent());
  EXPECT_EQ(material.mainTextureScale(), (Vector2{1, 1}));
  EXPECT_EQ(material.mainTextureOffset(), (Vector2{0, 0}));
  // Offset and scale share one vector, scale in x and y, offset in z and w. Each setter must keep
  // the other half, so the offset is set first and must survive the scale change, ending as (2, 3,
  // 0.5, 0.25).
  material.SetMainTextureOffset({0.5f, 0.25f});
  EXPECT_EQ(material.mainTextureScale(), (Vector2{1, 1}));
  material.SetMainTextureScale({2, 3});
  EXPECT_EQ(material.GetVector("_MainTex_ST"), (Vector4{2, 3, 0.5f, 0.25f}));
  material.renderQueue = Material::kTransparentQueue;
  EXPECT_TRUE(material.isTransparent());
}

TEST(Material, CloneIsIndependentButSharesTextures) {
  Material original("Globe");
  original.SetName("Globe");
  Texture texture(Bitmap(1, 1));
  original.SetFloat("_Mouse", 1);
  original.SetMainTexture(&texture);
  original.renderQueue = 3100;
  std::unique_ptr<Material> copy = original.Clone();
  EXPECT_EQ(copy->name(), "Globe (Instance)");
  EXPECT_EQ(copy->shader, "Globe");
  EXPECT_EQ(copy->renderQueue, 3100);
  EXPECT_EQ(copy->mainTexture().Get(), &texture);
  // Written after cloning: the copy goes to 5 while the original must keep its 1, so the property
  // values cannot be shared.
  copy->SetFloat("_Mouse", 5);
  EXPECT_EQ(original.GetFloat("_Mouse"), 1.0f);
}

// world refers into runner, and both objects are created through world, so this declaration order
// has to stay.
struct RendererFixture : ::testing::Test {
  FrameRunner runner;
  World& world = runner.world();
  Material shared;
  SceneObject& first = world.CreateObject("First");
  SceneObject& second = world.CreateObject("Second");
};

TEST_F(RendererFixture, MaterialGivesEachRendererItsOwnCopy) {
  shared.SetColor({1, 0, 0, 1});
  auto& a = first.AddComponent<MeshRenderer>();
  auto& b = second.AddComponent<MeshRenderer>();
  a.sharedMaterial = &shared;
  b.sharedMaterial = &shared;
  EXPECT_EQ(a.renderMaterial(), &shared);

  // The first call makes the copy, so code that only wants to look should use renderMaterial(),
  // which leaves the shared material in place.
  Material& own = a.material();
  EXPECT_EQ(&a.material(), &own);  // made once
  own.SetColor({0, 1, 0, 1});
  EXPECT_EQ(a.renderMaterial(), &own);
  EXPECT_EQ(shared.color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(b.renderMaterial(), &shared);
  // b was only asked for renderMaterial() above, and that must not have made a copy.
  EXPECT_FALSE(b.hasInstanceMaterial());

  // The copy goes with its renderer; references to it read null.
  Ref<Material> ref(&own);
  // Destruction is finished by running a frame. After that a and own are dangling references, so
  // only ref may be used.
  world.Destroy(a);
  runner.RunFrame();
  EXPECT_FALSE(ref);
}

TEST_F(RendererFixture, MaterialWithoutASharedOneStartsFromTheDefault) {
  auto& renderer = first.AddComponent<MeshRenderer>();
  // Has to come before material(), which creates the instance that renderMaterial() would then
  // return.
  EXPECT_EQ(renderer.renderMaterial(), nullptr);
  EXPECT_EQ(renderer.material().shader, "Lit");
  EXPECT_EQ(renderer.material().color(), Color::White());
}

}  // namespace
}  // namespace lumora::engine
