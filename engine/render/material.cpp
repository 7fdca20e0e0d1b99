/*
 * Moves authored values into the property map, fills gaps from a shader asset, and keeps texture
 * scale and offset together in one vector property. In OnEnable the authored values go in before
 * the shader's defaults, so the material's own choices win. Copies share the shader and textures
 * but get their own property map.
 */
#include "engine/render/material.h"

#include "engine/content/type_builder.h"

namespace lumora::engine {
namespace {
constexpr const char* kMainTextureTransform = "_MainTex_ST";
}

Vector2 Material::mainTextureScale() const {
  // An absent vector reads as zero, which would shrink the texture to nothing, so scale falls back
  // to 1. Zero is already the right default for the offset.
  if (!HasProperty(kMainTextureTransform)) return {1, 1};
  const Vector4 st = GetVector(kMainTextureTransform);
  return {st.x, st.y};
}

Vector2 Material::mainTextureOffset() const {
  const Vector4 st = GetVector(kMainTextureTransform);
  return {st.z, st.w};
}

void Material::SetMainTextureScale(Vector2 scale) {
  // Both halves share one vector, so the other is read first and written back: scale (2, 2) on a
  // new material stores (2, 2, 0, 0).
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
  for (const AuthoredVector& v : vectors) SetVector(v.name, v.value);
  for (const AuthoredTexture& t : textures) SetTexture(t.name, t.value);
  // Emptied so that enabling again cannot overwrite properties changed since.
  floats.clear();
  colors.clear();
  vectors.clear();
  textures.clear();
  if (shaderAsset && !queueAuthored_) renderQueue = shaderAsset->renderQueue;
  ApplyShaderDefaults();
}

void Material::SetShader(Ref<Shader> shader) {
  shaderAsset = std::move(shader);
  // Unlike OnEnable, an explicit switch takes the shader's queue even over an authored one; a null
  // shader leaves the queue as it is.
  if (shaderAsset) renderQueue = shaderAsset->renderQueue;
  ApplyShaderDefaults();
}

void Material::ApplyShaderDefaults() {
  if (!shaderAsset) return;
  for (const ShaderProperty& p : shaderAsset->properties) {
    // The constructor always puts in a white "_Color", so its presence alone proves nothing;
    // colorSet_ tells whether anyone chose it. Applying a default sets the flag too, so a later
    // shader keeps that colour.
    if (HasProperty(p.name) && (p.name != "_Color" || colorSet_)) continue;
    switch (p.type) {
      case ShaderPropertyType::Float:
        SetFloat(p.name, p.floatValue);
        break;
      case ShaderPropertyType::Color:
        SetColor(p.name, p.colorValue);
        break;
      case ShaderPropertyType::Vector:
        SetVector(p.name, p.vectorValue);
        break;
      case ShaderPropertyType::Texture:
        SetTexture(p.name, p.textureValue);
        break;
    }
  }
}

void Material::CopyPropertiesFrom(const Material& other) {
  shader = other.shader;
  shaderAsset = other.shaderAsset;
  renderQueue = other.renderQueue;
  // Without the flag, a copy could not tell untouched white from a chosen colour.
  colorSet_ = other.colorSet_;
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

void Material::AuthoredVector::Describe(TypeBuilder<AuthoredVector>& t) {
  t.field("name", &AuthoredVector::name).field("value", &AuthoredVector::value);
}

void Material::AuthoredTexture::Describe(TypeBuilder<AuthoredTexture>& t) {
  t.field("name", &AuthoredTexture::name).field("value", &AuthoredTexture::value);
}

void Material::Describe(TypeBuilder<Material>& t) {
  // The queue goes through its setter so that authoring it also sets queueAuthored_.
  t.field("shader", &Material::shader)
      .field("shaderAsset", &Material::shaderAsset)
      .property("renderQueue", &Material::GetRenderQueue, &Material::SetRenderQueue)
      .field("floats", &Material::floats)
      .field("colors", &Material::colors)
      .field("vectors", &Material::vectors)
      .field("textures", &Material::textures)
      .method("SetFloat", &Material::SetFloat)
      .method("SetVector", &Material::SetVector)
      .method("SetColor",
              static_cast<void (Material::*)(const std::string&, Color)>(&Material::SetColor));
}

}  // namespace lumora::engine
