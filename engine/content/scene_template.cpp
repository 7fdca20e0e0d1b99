/*
 * Clones a template by having its plan build every object, then returns the first created root, so
 * the plan must hold at least one.
 */
#include "engine/content/scene_template.h"

#include "engine/core/world.h"

namespace lumora::engine {

SceneObject& Instantiate(const SceneTemplate& source, SceneObject* parent) {
  if (parent) return *source.plan()->Build(parent->scene(), parent).front();
  World& world = source.world();
  // The dereference below relies on CreateScene making the new scene active.
  if (!world.activeScene()) world.CreateScene("Untitled");
  return Instantiate(source, *world.activeScene());
}

SceneObject& Instantiate(const SceneTemplate& source, Scene& scene) {
  return *source.plan()->Build(scene).front();
}

}  // namespace lumora::engine
