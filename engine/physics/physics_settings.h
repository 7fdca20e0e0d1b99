#pragma once

#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/math/vector.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// Two layers that do not collide with each other.
struct LayerPair {
  int a = 0;
  int b = 0;
  static void Describe(TypeBuilder<LayerPair>& t);
};

// The world's physics settings as authored content: loading the asset applies them.
class PhysicsSettings : public DataAsset {
 public:
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;
  // Every pair not listed collides.
  std::vector<LayerPair> ignoredLayerCollisions;

  void OnEnable() override;
  static void Describe(TypeBuilder<PhysicsSettings>& t);
};

}  // namespace lumora::engine
