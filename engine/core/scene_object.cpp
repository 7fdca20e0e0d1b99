/*
 * Keeps the scene tree consistent while objects are switched, moved, reordered and given
 * components. Ownership sits in the sibling list, either the parent's children or the scene's
 * roots, so a move takes the owning pointer out of one list and puts it into another. Changes to
 * the tree are reported to the world, which rebuilds its component list and runs the hooks that a
 * new active state calls for.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace lumora::engine {

SceneObject::SceneObject(std::string name, World& world)
    : Object(std::move(name)), transform_(*this), world_(&world) {}

SceneObject::~SceneObject() = default;

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->OnStructureChanged();
  // Under an inactive parent only the object's own flag changes; World::ActivateTree reads it when
  // the parent wakes.
  const bool shouldBeActive =
      active && (parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->isLoaded()));
  if (shouldBeActive == activeInHierarchy_) return;
  if (shouldBeActive) {
    world_->ActivateTree(*this);
  } else {
    world_->DeactivateTree(*this);
  }
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_) {
    if (o == &ancestor) return true;
  }
  return false;
}

// Leaves scene_ as it was. The caller must put the returned pointer into a list, or let it free
// the subtree as World::DestroyNow does.
std::unique_ptr<SceneObject> SceneObject::Detach() {
  auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& s) { return s.get() == this; });
  std::unique_ptr<SceneObject> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

bool SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == parent_) return true;
  if (parent && (parent == this || parent->IsChildOf(*this))) return false;
  if (destroying_) {
    world_->log().Error("Cannot move '" + name() + "': it is being destroyed");
    return false;
  }

  // Read before Detach, because world values are composed through the old parent.
  const Vector3 position = transform_.position();
  const Quaternion rotation = transform_.rotation();
  const Vector3 scale = transform_.lossyScale();
  const bool wasPending = destroyPending_;

  Scene* scene = parent ? parent->scene_ : scene_;
  std::unique_ptr<SceneObject> self = Detach();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(std::move(self));
  } else {
    scene->roots_.push_back(std::move(self));
  }
  SetSceneRecursive(scene);

  if (worldPositionStays) {
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
    // Under a parent of scale 2, a world scale of 6 becomes a local 3. A parent axis of 0 keeps
    // the world value, and a root divides by one.
    const Vector3 parentScale =
        transform_.placedByParent() ? parent->transform_.lossyScale() : Vector3::One();
    auto d = [](float a, float b) { return b == 0.0f ? a : a / b; };
    transform_.SetLocalScale(
        {d(scale.x, parentScale.x), d(scale.y, parentScale.y), d(scale.z, parentScale.z)});
  }

  world_->OnStructureChanged();
  // Comes last because it may run enable and disable hooks, which need the tree, scene and
  // transform in place.
  world_->SettleAfterMove(*this, wasPending);
  return true;
}

std::size_t SceneObject::GetSiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return i;
  }
  return 0;
}

void SceneObject::SetSiblingIndex(std::size_t index) {
  auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  const std::size_t from = GetSiblingIndex();
  index = std::min(index, siblings.size() - 1);
  if (from == index) return;
  // Erase, then insert: in A, B, C, moving A to 2 leaves B, C and then gives B, C, A.
  std::unique_ptr<SceneObject> self = std::move(siblings[from]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
  world_->OnStructureChanged();
}

void SceneObject::SetAsLastSibling() {
  const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  SetSiblingIndex(siblings.size() - 1);
}

// An empty path yields this object, and inactive children match too. Among equal names only the
// first child is followed, without backtracking.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& child : current->children_) {
      if (child->name() == part) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(current);
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  c.world_ = world_;
  c.destroyPending_ = destroyPending_;  // added to a dying object, it goes with it unwoken
  components_.push_back(std::move(component));
  world_->OnStructureChanged();
  // Awake and OnEnable may run inside this call, so the owner and world are set first; otherwise
  // they wait for ActivateTree.
  if (activeInHierarchy_ && !destroyPending_) world_->ActivateComponent(c);
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

}  // namespace lumora::engine
