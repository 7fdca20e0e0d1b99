#include "engine/render/material.h"

#include "engine/content/type_builder.h"

namespace lumora::engine {
namespace {
constexpr const char* kMainTextureTransform = "_MainTex_ST";
}

Vector2 Material::mainTextureScale() const {
  if (!HasProperty(kMainTextureTransform)) return {1, 1};
  const Vector4 st = GetVector(kMainTextureTransform);
  return {st.x, st.y};
}

Vector2 Material::mainTextureOffset() const {
  const Vector4 st = GetVector(kMainTextureTransform);
  return {st.z, st.w};
}

void Material::SetMainTextureScale(Vector2 scale) {
  const Vector2 offset = mainTextureOffset();
  SetVector(kMainTextureTransform, {scale.x, scale.y, offset.x, offset.y});
}

void Material::SetMainTextureOffset(Vector2 offset) {
  const Vector2 scale = mainTextureScale();
  SetVector(kMainTextureTransform, {scale.x, scale.y, offset.x, offset.y});
}

void Material::OnEnable() {
  for (const AuthoredFloat& f : floats) SetFloat(f.name, f.value);
  for (const AuthoredColor& c : colors) SetColor(c.name, c.value);
  for (const AuthoredTexture& t : textures) SetTexture(t.name, t.value);
  floats.clear();
  colors.clear();
  textures.clear();
}

void Material::CopyPropertiesFrom(const Material& other) {
  shader = other.shader;
  renderQueue = other.renderQueue;
  properties_ = other.properties_;
}

std::unique_ptr<Material> Material::Clone() const {
  auto copy = std::make_unique<Material>();
  copy->CopyPropertiesFrom(*this);
  copy->SetName(name() + " (Instance)");
  return copy;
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

}  // namespace lumora::engine
