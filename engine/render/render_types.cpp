/*
 * Tells the type registry which names authored content uses for the render model's enums, records,
 * assets and components. The strings are the content's vocabulary and are independent of the C++
 * names, so changing one affects content that uses it, while renaming a C++ type does not.
 */
#include "engine/render/render_types.h"

#include "engine/content/type_builder.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace lumora::engine {

void RegisterRenderTypes(TypeRegistry& registry) {
  // Each enumerator is paired with its text by hand; one added to the C++ enum has no name here
  // until it gets a pair too.
  registry.Enum<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                       {"SolidColor", CameraClearFlags::SolidColor},
                                                       {"DepthOnly", CameraClearFlags::DepthOnly},
                                                       {"Nothing", CameraClearFlags::Nothing}});
  registry.Enum<LightType>("LightType", {{"Directional", LightType::Directional},
                                         {"Point", LightType::Point},
                                         {"Spot", LightType::Spot}});
  registry.Enum<FilterMode>("FilterMode",
                            {{"Point", FilterMode::Point}, {"Bilinear", FilterMode::Bilinear}});
  registry.Enum<WrapMode>("WrapMode", {{"Clamp", WrapMode::Clamp}, {"Repeat", WrapMode::Repeat}});
  registry.Record<ViewportRect>("ViewportRect");
  registry.Record<PixelRect>("PixelRect");
  registry.Record<SpriteBorder>("SpriteBorder");
  // These records are nested in Material, and their registered names drop both the nesting and the
  // "Authored" prefix: Material::AuthoredFloat becomes "MaterialFloat".
  registry.Record<Material::AuthoredFloat>("MaterialFloat");
  registry.Record<Material::AuthoredColor>("MaterialColor");
  registry.Record<Material::AuthoredVector>("MaterialVector");
  registry.Record<Material::AuthoredTexture>("MaterialTexture");
  // Assets and components go through the same Register call; only enums and plain records use the
  // other two.
  registry.Register<Texture>("Texture");
  registry.Register<Sprite>("Sprite");
  registry.Register<Mesh>("Mesh");
  registry.Register<Material>("Material");
  registry.Register<Camera>("Camera");
  registry.Register<MeshFilter>("MeshFilter");
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  registry.Register<SpriteRenderer>("SpriteRenderer");
  registry.Register<Light>("Light");
}

}  // namespace lumora::engine
