#pragma once

#include "engine/core/component.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

class SceneObject;

// Alpha, interactivity and raycast blocking for a whole subtree. Groups multiply down the tree
// until one that ignores its parents; a disabled group has no effect.
class CanvasGroup final : public Component {
 public:
  static void Describe(TypeBuilder<CanvasGroup>& t);

  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The product of the alphas of the groups over `object` (itself included).
  static float AlphaAt(const SceneObject& object);
  // False when a group over `object` does not block raycasts (its elements let them through).
  static bool RaycastsReach(const SceneObject& object);
  // False when a group over `object` is not interactable.
  static bool InteractionAllowed(const SceneObject& object);
};

}  // namespace lumora::engine
