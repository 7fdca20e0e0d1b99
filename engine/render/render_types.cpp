#include "engine/render/render_types.h"

#include "engine/content/type_builder.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace lumora::engine {

void ViewportRect::Describe(TypeBuilder<ViewportRect>& t) {
  t.field("x", &ViewportRect::x)
      .field("y", &ViewportRect::y)
      .field("width", &ViewportRect::width)
      .field("height", &ViewportRect::height);
}

void PixelRect::Describe(TypeBuilder<PixelRect>& t) {
  t.field("x", &PixelRect::x)
      .field("y", &PixelRect::y)
      .field("width", &PixelRect::width)
      .field("height", &PixelRect::height);
}

void Material::AuthoredFloat::Describe(TypeBuilder<AuthoredFloat>& t) {
  t.field("name", &AuthoredFloat::name).field("value", &AuthoredFloat::value);
}
void Material::AuthoredColor::Describe(TypeBuilder<AuthoredColor>& t) {
  t.field("name", &AuthoredColor::name).field("value", &AuthoredColor::value);
}
void Material::AuthoredTexture::Describe(TypeBuilder<AuthoredTexture>& t) {
  t.field("name", &AuthoredTexture::name).field("value", &AuthoredTexture::value);
}

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.field("orthographic", &Camera::orthographic)
      .field("fieldOfView", &Camera::fieldOfView)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("clearFlags", &Camera::clearFlags)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("depth", &Camera::depth)
      .field("cullingMask", &Camera::cullingMask)
      .field("targetTexture", &Camera::targetTexture)
      .field("rect", &Camera::rect);
}

void MeshFilter::Describe(TypeBuilder<MeshFilter>& t) { t.field("mesh", &MeshFilter::mesh); }

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.field("sharedMaterial", &MeshRenderer::sharedMaterial);
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
  t.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .field("sortingOrder", &SpriteRenderer::sortingOrder)
      .field("sharedMaterial", &SpriteRenderer::sharedMaterial);
}

void Light::Describe(TypeBuilder<Light>& t) {
  t.field("type", &Light::type).field("color", &Light::color).field("intensity", &Light::intensity);
}

void Texture::Describe(TypeBuilder<Texture>& t) {
  t.field("filterMode", &Texture::filterMode).field("wrapMode", &Texture::wrapMode);
}

void Sprite::Describe(TypeBuilder<Sprite>& t) {
  t.field("texture", &Sprite::texture)
      .field("rect", &Sprite::rect)
      .field("pivot", &Sprite::pivot)
      .field("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

void Material::Describe(TypeBuilder<Material>& t) {
  t.field("shader", &Material::shader)
      .field("renderQueue", &Material::renderQueue)
      .field("floats", &Material::floats)
      .field("colors", &Material::colors)
      .field("textures", &Material::textures)
      .method("SetFloat", &Material::SetFloat)
      .method("SetColor",
              static_cast<void (Material::*)(const std::string&, Color)>(&Material::SetColor));
}

void RegisterRenderTypes(TypeRegistry& registry) {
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
  registry.Record<Material::AuthoredFloat>("MaterialFloat");
  registry.Record<Material::AuthoredColor>("MaterialColor");
  registry.Record<Material::AuthoredTexture>("MaterialTexture");
  registry.Register<Texture>("Texture");
  registry.Register<Sprite>("Sprite");
  registry.Register<Mesh>("Mesh");
  registry.Register<Material>("Material");
  registry.Register<Camera>("Camera");
  registry.Register<MeshFilter>("MeshFilter");
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<SpriteRenderer>("SpriteRenderer");
  registry.Register<Light>("Light");
}

}  // namespace lumora::engine
