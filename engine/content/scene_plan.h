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
  // Field values resolved in a template count that template's objects; once the template is
  // part of this document, `remap` maps them here (null: they were resolved here).
  struct FieldLayer {
    std::shared_ptr<const std::vector<int>> remap;
    std::vector<FieldSetter> fields;
  };
  struct ComponentPlan {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldSetter> fields;
    std::shared_ptr<const std::vector<int>> remap;  // of `fields`
    // What instances of a template set over its values, innermost first; set after `fields`.
    std::vector<FieldLayer> overrides;
  };
  struct ObjectPlan {
    long long id = 0;
    bool hasId = false;  // only objects that something refers to by id need one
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
  // Names separated by '/', from the object `from`: "Panel/Button" (a child, then its child),
  // ".." (the parent), "." (the object itself); a leading '/' starts above the document's
  // roots. A name must match exactly one object.
  int ObjectAtPath(int from, std::string_view path, std::string& why) const override;
  const std::vector<const TypeInfo*>& ComponentTypes(int objectIndex) const override {
    return componentTypes_[static_cast<std::size_t>(objectIndex)];
  }
  const std::vector<ObjectPlan>& objects() const { return objects_; }
  const std::vector<int>& roots() const { return roots_; }

  // Checks a document ({"objects": [...]}) against the registry; assets and templates it refers
  // to must be loaded (or pending in cx). On failure returns null and cx holds "path: reason".
  static std::shared_ptr<ScenePlan> Resolve(const nlohmann::json& doc, ResolveContext& cx,
                                            bool allowHeader = false);

  // The same for a scene file's text, without building the whole tree: each object is checked
  // as soon as it is parsed and only its components' field values are kept as JSON until every
  // object is known. Text that is not JSON fails with "$: not valid JSON" whatever else is
  // wrong. Once the structure is good, `beforeFields` (if set) gets every {"asset": key} the
  // fields name and every template the objects instantiate, to load them; when it returns
  // false this returns null with cx untouched.
  static std::shared_ptr<ScenePlan> Parse(
      std::string_view text, ResolveContext& cx,
      const std::function<bool(std::vector<std::string> assetKeys)>& beforeFields = {});

  // Creates the document's objects: roots at the end of `scene`'s roots, or under `parent`.
  // Every field is set before any hook runs; objects in a loaded scene wake up (Awake,
  // OnEnable) once the whole document exists. Returns the created roots.
  std::vector<SceneObject*> Build(Scene& scene, SceneObject* parent = nullptr) const;

 private:
  class Reader;
  class ObjectScope;
  // What the field pass needs of one authored component, moved out of the document.
  struct PendingComponent {
    nlohmann::json enabled;  // discarded when absent
    nlohmann::json fields;   // discarded when absent
  };
  // An object that instantiates a template: what its entry says, until the template is in.
  struct PendingInstance {
    int object = -1;
    std::string key;
    nlohmann::json overrides;  // discarded when absent
    unsigned given = 0;        // the header members the entry sets (Given bits)
    // Overrides with components, once their targets are known: target, path, components.
    struct Target {
      int object;
      std::string_view path;
      const nlohmann::json* components;
    };
    std::vector<Target> targets;
  };
  // Where an object's entry is: its list (-1 the top "objects", kExpanded from a template,
  // else the object whose "children" hold it) and its position there.
  struct Origin {
    int container = -1;
    std::size_t entry = 0;
  };
  static constexpr int kExpanded = -2;

  static bool CheckHeader(const nlohmann::json& doc, bool allowHeader, ResolveContext& cx);
  // ReadObject checks the structure of the next object (cx's path at its list), moving its
  // components' values into pending_; the later passes name objects by their entries.
  bool ReadObject(nlohmann::json& j, ResolveContext& cx, int container, std::size_t entry,
                  int depth);
  bool LinkParents(ResolveContext& cx);
  // Puts the objects of each instantiated template into the document.
  bool ExpandInstances(ResolveContext& cx);
  void Expand(const ScenePlan& source, const PendingInstance& instance);
  bool ReadOverrides(PendingInstance& instance, ResolveContext& cx);
  bool ResolveComponents(ResolveContext& cx);
  bool ResolveComponentOverrides(const PendingInstance& instance, ResolveContext& cx);
  void CollectKeys(std::vector<std::string>& keys) const;

  std::vector<long long> parentIds_;
  std::vector<bool> hasParent_;
  std::vector<std::vector<PendingComponent>> pending_;  // emptied once resolved
  std::vector<PendingInstance> instances_;              // emptied once resolved
  std::vector<Origin> origins_;

  std::vector<ObjectPlan> objects_;
  std::vector<int> roots_;
  std::unordered_map<long long, int> byId_;
  std::vector<std::vector<const TypeInfo*>> componentTypes_;
};

}  // namespace lumora::engine
