#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// How a surface looks: a shader name and named properties that the shader reads. Scripts
// and tweens drive the properties ("_Color", "_TimeOffset", "_RecordValue", ...); the
// renderer reads the ones it knows:
//   "_Color" (colour, default white), "_MainTex" (texture), "_MainTex_ST" (vector: scale xy,
//   offset zw), "_Cull" (float: 0 draws both sides, otherwise back faces are culled).
// Shaders the renderer draws: "Unlit", and "Lit" (ambient plus the main directional light);
// any other name draws as "Lit", so custom effects still show their colour and texture.
// A material with a shader asset draws through that shader instead, with its properties.
class Material : public DataAsset {
 public:
  using Value = std::variant<float, Color, Vector4, Ref<Texture>>;

  static constexpr int kGeometryQueue = 2000;
  static constexpr int kTransparentQueue = 3000;

  Material() {
    SetColor("_Color", Color::White());
    colorSet_ = false;  // white until set, or until a shader gives its own default
  }
  explicit Material(std::string shaderName) : Material() { shader = std::move(shaderName); }

  std::string shader = "Lit";
  // A custom shader; takes over from `shader` when set.
  Ref<Shader> shaderAsset;
  // Draw order class: below kTransparentQueue opaque, from it on blended back to front;
  // lower queues draw first (a stencil mask before what it masks).
  int renderQueue = kGeometryQueue;
  void SetRenderQueue(int queue) {
    renderQueue = queue;
    queueAuthored_ = true;
  }
  int GetRenderQueue() const { return renderQueue; }
  // Draws through `shader` from now on: takes its render queue, and its defaults for the
  // properties this material does not have yet.
  void SetShader(Ref<Shader> shader);
  bool isTransparent() const { return renderQueue >= kTransparentQueue; }

  // A property set with one kind and read as another reads as absent. Absent properties
  // read as 0, clear black, the zero vector or no texture.
  void SetFloat(const std::string& name, float value) { Set(name, value); }
  void SetColor(const std::string& name, Color value) { Set(name, value); }
  void SetVector(const std::string& name, Vector4 value) { Set(name, value); }
  void SetTexture(const std::string& name, Ref<Texture> value) { Set(name, std::move(value)); }
  float GetFloat(const std::string& name) const { return Get<float>(name, 0.0f); }
  Color GetColor(const std::string& name) const { return Get<Color>(name, Color::Clear()); }
  Vector4 GetVector(const std::string& name) const { return Get<Vector4>(name, Vector4{}); }
  Ref<Texture> GetTexture(const std::string& name) const { return Get<Ref<Texture>>(name, {}); }
  bool HasProperty(const std::string& name) const { return properties_.count(name) != 0; }
  const std::map<std::string, Value>& properties() const { return properties_; }

  Color color() const { return GetColor("_Color"); }
  void SetColor(Color value) { SetColor("_Color", value); }
  Ref<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(Ref<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
  Vector2 mainTextureScale() const;
  Vector2 mainTextureOffset() const;
  void SetMainTextureScale(Vector2 scale);
  void SetMainTextureOffset(Vector2 offset);

  // Starting values that content authors; loading the asset (OnEnable) moves them into the
  // properties, which are the truth from then on.
  struct AuthoredFloat {
    std::string name;
    float value = 0;
    static void Describe(TypeBuilder<AuthoredFloat>& t);
  };
  struct AuthoredColor {
    std::string name;
    Color value = Color::White();
    static void Describe(TypeBuilder<AuthoredColor>& t);
  };
  struct AuthoredVector {
    std::string name;
    Vector4 value;
    static void Describe(TypeBuilder<AuthoredVector>& t);
  };
  struct AuthoredTexture {
    std::string name;
    Ref<Texture> value;
    static void Describe(TypeBuilder<AuthoredTexture>& t);
  };
  std::vector<AuthoredFloat> floats;
  std::vector<AuthoredColor> colors;
  std::vector<AuthoredVector> vectors;
  std::vector<AuthoredTexture> textures;
  // Also gives a shader asset's defaults to the properties not authored, and its queue when
  // the material authors none.
  void OnEnable() override;
  static void Describe(TypeBuilder<Material>& t);

  // Shader, queue and every property of `other` (its textures shared, not copied).
  void CopyPropertiesFrom(const Material& other);
  // An independent copy named "<name> (Instance)", outside any asset database.
  std::unique_ptr<Material> Clone() const;

 private:
  void Set(const std::string& name, Value value) {
    if (name == "_Color") colorSet_ = true;
    properties_[name] = std::move(value);
  }
  void ApplyShaderDefaults();
  template <class T>
  T Get(const std::string& name, T fallback) const {
    auto it = properties_.find(name);
    if (it == properties_.end()) return fallback;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : fallback;
  }

  std::map<std::string, Value> properties_;
  bool queueAuthored_ = false;
  bool colorSet_ = true;
};

}  // namespace lumora::engine
