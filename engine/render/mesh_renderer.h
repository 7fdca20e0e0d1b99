#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// Draws the mesh of the MeshFilter on the same object with a material.
class MeshRenderer : public Component {
 public:
  Ref<Material> sharedMaterial;

  // This renderer's own copy of the shared material, made on first use: changing it changes
  // this renderer only. From then on the copy is drawn, whatever sharedMaterial says.
  // With no shared material the copy starts as a default "Lit" material.
  Material& material();
  // The material drawn: the own copy once made, else the shared one (may be null).
  Material* renderMaterial() const;
  bool hasInstanceMaterial() const { return instance_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<MeshRenderer>& t);

 private:
  std::unique_ptr<Material> instance_;
};

}  // namespace lumora::engine
