#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace lumora::engine {

class Scene;
class World;

// A node of a scene: name, tag, layer, active flag, transform, ordered children and owned
// components. Created through Scene::CreateObject or World::CreateObject; owned by its parent
// or, for a root, by its scene.
class SceneObject final : public Object {
 public:
  SceneObject(std::string name, World& world);
  ~SceneObject() override;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  Scene& scene() const { return *scene_; }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool isDestroyPending() const { return destroyPending_; }

  // ---- hierarchy
  SceneObject* parent() const { return parent_; }
  SceneObject& root();
  std::size_t childCount() const { return children_.size(); }
  SceneObject* GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
  }
  // Re-parents under `parent` (null: a root of the parent's scene, or of this object's scene).
  // Moving under an object that is pending destroy makes this one go with it; moving out of
  // such a subtree saves it. Returns false, changing nothing, when that would make a cycle or
  // when this object's OnDestroy phase has begun (logged).
  bool SetParent(SceneObject* parent, bool worldPositionStays = true);
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const SceneObject& ancestor) const;
  // A descendant by a '/'-separated path of child names ("Panel/Button").
  SceneObject* Find(std::string_view path) const;

  // ---- components
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    AttachComponent(std::move(owned));
    return ref;
  }
  Component& AddComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    AttachComponent(std::move(component));
    return ref;
  }

  // First component that is a T (or derives from it).
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  // First component whose dynamic type is exactly T.
  template <class T>
  T* GetComponentExact() const {
    for (const auto& c : components_) {
      const Component& component = *c;
      if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // This object and its descendants in hierarchy pre-order; inactive ones only on request.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitPreOrder(includeInactive, [&](const SceneObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitPreOrder(includeInactive, [&](const SceneObject& o) {
      for (T* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Visits this object and its descendants in pre-order while `visit` returns true; inactive
  // subtrees are skipped unless includeInactive. Returns false if the visit was cut short.
  template <class F>
  bool VisitPreOrder(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visit(*this)) return false;
    for (const auto& child : children_) {
      if (!child->VisitPreOrder(includeInactive, visit)) return false;
    }
    return true;
  }

 private:
  friend class World;
  friend class Scene;
  friend class Component;

  void AttachComponent(std::unique_ptr<Component> component);
  void SetSceneRecursive(Scene* scene);
  std::unique_ptr<SceneObject> Detach();

  Transform transform_;
  World* world_;
  Scene* scene_ = nullptr;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;  // Destroy was called on this object itself
  bool destroyPending_ = false;    // requested here or on an ancestor: goes at the end of the frame
  bool destroying_ = false;        // its OnDestroy hooks have begun: it can no longer leave
};

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

// Authored object references are optional: activates or deactivates the object when it is set
// and alive, and does nothing otherwise.
inline void SetActiveIfSet(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace lumora::engine
