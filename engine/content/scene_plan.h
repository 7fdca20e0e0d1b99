#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/load_context.h"
#include "engine/content/type_registry.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace lumora::engine {

class AssetDatabase;
class Scene;
class SceneObject;

// A scene or template document, checked in full: every type, field, value and reference is
// known to be good, so building it cannot fail half-way.
class ScenePlan final : public DocumentIndex {
 public:
  struct ComponentPlan {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldSetter> fields;
  };
  struct ObjectPlan {
    long long id = 0;
    std::string name;
    int parent = -1;
    bool active = true;
    std::string tag = "Untagged";
    int layer = 0;
    Vector3 position{};
    Quaternion rotation{};
    Vector3 scale{1, 1, 1};
    std::vector<ComponentPlan> components;
    std::vector<int> children;
  };

  int ObjectIndex(long long id) const override;
  const std::vector<const TypeInfo*>& ComponentTypes(int objectIndex) const override {
    return componentTypes_[static_cast<std::size_t>(objectIndex)];
  }
  const std::vector<ObjectPlan>& objects() const { return objects_; }
  const std::vector<int>& roots() const { return roots_; }

  // Checks a document ({"objects": [...]}) against the registry; assets it refers to must be
  // loaded (or pending in cx). On failure returns null and cx holds "path: reason".
  static std::shared_ptr<ScenePlan> Resolve(const nlohmann::json& doc, ResolveContext& cx,
                                            bool allowHeader = false);

  // The same for a scene file's text, without building the whole tree: each object is checked
  // as soon as it is parsed and only its components' field values are kept as JSON until every
  // object is known. Text that is not JSON fails with "$: not valid JSON" whatever else is
  // wrong. Once the structure is good, `beforeFields` (if set) gets every {"asset": key} the
  // fields name, to load them; when it returns false this returns null with cx untouched.
  static std::shared_ptr<ScenePlan> Parse(
      std::string_view text, ResolveContext& cx,
      const std::function<bool(std::vector<std::string> assetKeys)>& beforeFields = {});

  // Creates the document's objects: roots at the end of `scene`'s roots, or under `parent`.
  // Every field is set before any hook runs; objects in a loaded scene wake up (Awake,
  // OnEnable) once the whole document exists. Returns the created roots.
  std::vector<SceneObject*> Build(Scene& scene, SceneObject* parent = nullptr) const;

 private:
  class Reader;
  // What the field pass needs of one authored component, moved out of the document.
  struct PendingComponent {
    nlohmann::json enabled;  // discarded when absent
    nlohmann::json fields;   // discarded when absent
  };

  static bool CheckHeader(const nlohmann::json& doc, bool allowHeader, ResolveContext& cx);
  // The object passes expect cx's path at the objects list. ReadObject checks the structure
  // of the next object, moving its components' values into pending_.
  bool ReadObject(nlohmann::json& j, ResolveContext& cx);
  bool LinkParents(ResolveContext& cx);
  bool ResolveComponents(ResolveContext& cx);

  std::vector<long long> parentIds_;
  std::vector<bool> hasParent_;
  std::vector<std::vector<PendingComponent>> pending_;  // emptied once resolved

  std::vector<ObjectPlan> objects_;
  std::vector<int> roots_;
  std::unordered_map<long long, int> byId_;
  std::vector<std::vector<const TypeInfo*>> componentTypes_;
};

}  // namespace lumora::engine
