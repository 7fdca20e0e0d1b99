/*
 * Builds a scene's tree: a new object goes under a parent or among the roots, which the scene
 * owns. CreateObject copies the active and dying state of that place onto the object before it
 * announces the change, so the world's later passes find it settled. Root lookups hand out
 * borrowed pointers.
 */
#include "engine/core/scene.h"

#include "engine/core/world.h"

namespace lumora::engine {

Scene::Scene(World& world, std::string name, std::string path, int handle, bool persistent)
    : Object(std::move(name)),
      world_(&world),
      path_(std::move(path)),
      handle_(handle),
      persistent_(persistent) {}

Scene::~Scene() = default;

SceneObject* Scene::GetRoot(std::size_t index) const {
  return index < roots_.size() ? roots_[index].get() : nullptr;
}

std::vector<SceneObject*> Scene::GetRootObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  auto owned = std::make_unique<SceneObject>(std::move(name), *world_);
  SceneObject& object = *owned;
  if (parent && &parent->scene() == this) {
    object.parent_ = parent;
    object.SetSceneRecursive(this);
    object.activeInHierarchy_ = parent->activeInHierarchy_;
    // A child of a dying object dies with it and never wakes; so does a root of a dying scene.
    object.destroyPending_ = parent->destroyPending_;
    object.destroying_ = parent->destroying_;
    parent->children_.push_back(std::move(owned));
  } else {
    object.SetSceneRecursive(this);
    // False while a provider is still building the scene; World::LoadNow activates the roots once
    // the build has succeeded.
    object.activeInHierarchy_ = loaded_;
    object.destroyPending_ = removing_;
    roots_.push_back(std::move(owned));
  }
  world_->OnStructureChanged();
  return object;
}

}  // namespace lumora::engine
