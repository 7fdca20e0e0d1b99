/*
 * Turns a scene or template document into a checked plan and builds objects from that plan.
 * Resolve works in steps that need each other's results: entries are read into flat lists that
 * share one index per object, parents are linked, templates are copied in, and component fields
 * are resolved last, when every object a reference may name is known. A failure in any step yields
 * no plan, and no scene object has been created by then. Build leaves the plan unchanged: it first
 * creates all objects and components, then sets their fields, then activates the roots.
 */
#include "engine/content/scene_plan.h"

#include <cstdint>
#include <deque>
#include <limits>

#include "engine/content/content_loading.h"
#include "engine/content/field_codec.h"
#include "engine/content/scene_template.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace lumora::engine {

// Only ids written in this document are known here; objects copied from a template lose theirs and
// are reached by path instead.
int ScenePlan::ObjectIndex(long long id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? -1 : it->second;
}

namespace {

bool CheckKeys(const nlohmann::json& j, std::initializer_list<const char*> allowed,
               const char* what, ResolveContext& cx) {
  for (const auto& [key, value] : j.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) {
      // The unknown member is added to the path so that the message points at it and not just at
      // the object around it.
      PathScope scope(cx, key);
      return cx.Fail(std::string("unknown member '") + key + "' of " + what);
    }
  }
  return true;
}

template <class T>
bool Member(const nlohmann::json& j, const char* key, T& out, ResolveContext& cx) {
  auto it = j.find(key);
  // A missing member leaves the value as it was, which is what lets an override change one member
  // and keep the template's others.
  if (it == j.end()) return true;
  PathScope scope(cx, key);
  return Codec<T>::Resolve(*it, out, cx);
}

}  // namespace

namespace {

// Beyond these a document is refused rather than read: nested "children" are read
// recursively, and templates inside templates multiply.
constexpr int kMaxNesting = 100;
// Tested before each template is copied in, since small files can grow fast: if every template
// holds ten instances of the next, five levels already make 100000 objects.
constexpr std::size_t kMaxObjects = 100000;

// The header members an instance entry sets over its template's root.
enum Given : unsigned {
  // What counts is that a member is written, not its value: an entry that spells out a default
  // still replaces what the template says.
  kName = 1,
  kActive = 2,
  kTag = 4,
  kLayer = 8,
  kPosition = 16,
  kRotation = 32,
  kScale = 64,
};

// The members an object entry may have, found in one pass.
struct ObjectMembers {
  // Null means the entry has no such member. The pointers lead into the entry's JSON, which must
  // stay in place while they are used.
  nlohmann::json *id = nullptr, *name = nullptr, *parent = nullptr, *active = nullptr,
                 *tag = nullptr, *layer = nullptr, *transform = nullptr, *components = nullptr,
                 *children = nullptr, *templ = nullptr, *overrides = nullptr;

  nlohmann::json** Slot(std::string_view key) {
    const std::pair<std::string_view, nlohmann::json**> slots[] = {{"id", &id},
                                                                   {"name", &name},
                                                                   {"parent", &parent},
                                                                   {"active", &active},
                                                                   {"tag", &tag},
                                                                   {"layer", &layer},
                                                                   {"transform", &transform},
                                                                   {"components", &components},
                                                                   {"children", &children},
                                                                   {"template", &templ},
                                                                   {"overrides", &overrides}};
    for (const auto& [k, slot] : slots) {
      if (k == key) return slot;
    }
    return nullptr;
  }
};

template <class T>
bool Read(const nlohmann::json* value, const char* key, T& out, ResolveContext& cx) {
  if (!value) return true;
  PathScope scope(cx, key);
  return Codec<T>::Resolve(*value, out, cx);
}

bool ReadTransform(const nlohmann::json& t, ScenePlan::ObjectPlan& o, ResolveContext& cx) {
  // Stays open for all the checks below, so a bad member reads as "transform.position" in the
  // message for entries and overrides alike.
  PathScope key(cx, "transform");
  if (!t.is_object()) return cx.Fail("expected a transform object");
  return CheckKeys(t, {"position", "rotation", "scale"}, "a transform", cx) &&
         Member(t, "position", o.position, cx) && Member(t, "rotation", o.rotation, cx) &&
         Member(t, "scale", o.scale, cx);
}

}  // namespace

// The path of an object's entry: "objects[..]" and then "children[..]" down to it.
class ScenePlan::ObjectScope {
 public:
  // `ownNames` for a scope during which the objects may change (names are kept as views).
  ObjectScope(const ScenePlan& plan, ResolveContext& cx, int object, bool ownNames = false)
      : cx_(cx) {
    // Each object adds two steps, the list and the entry in it; steps_ counts them so that the
    // destructor removes exactly as many.
    const auto push = [&](int at) {
      const ObjectPlan& o = plan.objects_[static_cast<std::size_t>(at)];
      const Origin& origin = plan.origins_[static_cast<std::size_t>(at)];
      std::string_view name = o.name;
      // The path keeps views, and copying a template in moves objects and replaces names. A deque
      // does not move its elements when it grows, so views of names added earlier stay valid.
      if (ownNames) name = names_.emplace_back(o.name);
      cx_.PushKey(origin.container < 0 ? "objects" : "children");
      cx_.PushObject(origin.entry, name, o.hasId ? &o.id : nullptr);
      steps_ += 2;
    };
    // An object from a template is named by its instance.
    while (plan.origins_[static_cast<std::size_t>(object)].container == kExpanded) {
      // For an object from a template the origin's entry is not a list position but the index of
      // the instance object.
      object = static_cast<int>(plan.origins_[static_cast<std::size_t>(object)].entry);
    }
    if (plan.origins_[static_cast<std::size_t>(object)].container < 0) {
      push(object);  // the common case, without the list
      return;
    }
    std::vector<int> chain;
    // The walk goes from the object outwards while the path reads from the outside in, hence the
    // list and its reversal, giving for example $.objects[0].children[2].
    for (int at = object; at >= 0; at = plan.origins_[static_cast<std::size_t>(at)].container) {
      chain.push_back(at);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) push(*it);
  }
  ~ObjectScope() {
    for (int i = 0; i < steps_; ++i) cx_.Pop();
  }
  ObjectScope(const ObjectScope&) = delete;
  ObjectScope& operator=(const ObjectScope&) = delete;

 private:
  ResolveContext& cx_;
  int steps_ = 0;
  std::deque<std::string> names_;
};

// Follows the path one name at a time through the linked parents and children, so LinkParents must
// have run. From a Button under Panel, "../Label" goes up to Panel and down to its child Label,
// while "/Panel/Label" starts at the document's roots.
int ScenePlan::ObjectAtPath(int from, std::string_view path, std::string& why) const {
  if (path.empty()) return why = "an empty path", -1;
  int at = from;  // -1: above the roots
  if (path.front() == '/') {
    at = -1;
    path.remove_prefix(1);
  }
  for (;;) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    // Also reached by "/" alone and by a trailing slash: after "Panel/" an empty name is left
    // over.
    if (name.empty()) return why = "an empty name", -1;
    if (name == "..") {
      if (at < 0) return why = "'..' leads out of the document", -1;
      at = objects_[static_cast<std::size_t>(at)].parent;
    } else if (name != ".") {
      const std::vector<int>& list =
          at < 0 ? roots_ : objects_[static_cast<std::size_t>(at)].children;
      int found = -1;
      int count = 0;
      // All children are looked at even after a match, because a name shared by siblings is
      // refused with their number instead of silently meaning the first.
      for (int child : list) {
        if (objects_[static_cast<std::size_t>(child)].name != name) continue;
        if (count++ == 0) found = child;
      }
      const std::string under =
          at < 0 ? "the document" : "'" + objects_[static_cast<std::size_t>(at)].name + "'";
      if (count == 0) return why = under + " has no child '" + std::string(name) + "'", -1;
      if (count > 1) {
        return why = std::to_string(count) + " children of " + under + " are named '" +
                     std::string(name) + "'",
               -1;
      }
      at = found;
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  // A path may pass above the roots, as "../Other" does from a root object, but it may not end
  // there.
  if (at < 0) return why = "the path leads to no object", -1;
  return at;
}

bool ScenePlan::CheckHeader(const nlohmann::json& doc, bool allowHeader, ResolveContext& cx) {
  if (!doc.is_object()) return cx.Fail("expected an object with \"objects\"");
  // A template is also an asset and may carry its keys and name; in a scene the same members are
  // refused.
  if (allowHeader) return CheckKeys(doc, {"objects", "guid", "address", "name"}, "a template", cx);
  return CheckKeys(doc, {"objects"}, "a scene", cx);
}

std::shared_ptr<ScenePlan> ScenePlan::Resolve(const nlohmann::json& doc, ResolveContext& cx,
                                              bool allowHeader) {
  if (!CheckHeader(doc, allowHeader, cx)) return nullptr;
  auto it = doc.find("objects");
  if (it == doc.end() || !it->is_array()) {
    return cx.Fail("expected a list of \"objects\""), nullptr;
  }
  auto plan = std::make_shared<ScenePlan>();
  for (std::size_t k = 0; k < it->size(); ++k) {
    PathScope scope(cx, "objects");
    // Reading moves component values and overrides out of the entry, and the caller's document
    // must stay as it is.
    nlohmann::json copy = (*it)[k];
    if (!plan->ReadObject(copy, cx, -1, k, 0)) return nullptr;
  }
  // The order matters: copying templates in needs the linked parents and roots, and fields need
  // the finished tree because a reference may point to an object that comes later or out of a
  // template.
  if (!plan->LinkParents(cx) || !plan->ExpandInstances(cx) || !plan->ResolveComponents(cx)) {
    return nullptr;
  }
  return plan;
}

bool ScenePlan::ReadObject(nlohmann::json& j, ResolveContext& cx, int container, std::size_t entry,
                           int depth) {
  // Every per-object list gets its row before anything is checked, so the lists stay the same
  // length and index i means the same object in each. An entry is added before its nested
  // children, so their indices are higher.
  const std::size_t i = objects_.size();
  objects_.emplace_back();
  componentTypes_.emplace_back();
  parentIds_.push_back(0);
  hasParent_.push_back(false);
  pending_.emplace_back();
  origins_.push_back({container, entry});
  // One pass over the members (this runs for every object of large scenes).
  ObjectMembers m;
  const std::string* unknown = nullptr;
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      nlohmann::json** slot = m.Slot(it.key());
      if (slot) {
        *slot = &it.value();
      } else if (!unknown) {
        unknown = &it.key();
      }
    }
  }
  // Named in messages by its id and name, when they are good.
  std::string_view label;
  long long labelId = 0;
  const long long* labelIdIf = nullptr;
  if (m.name && m.name->is_string()) label = m.name->get_ref<const std::string&>();
  if (m.id && m.id->is_number_integer()) {
    // This concerns the label only. An id of 9223372036854775808 would turn negative in a long
    // long, so such an entry is named without its id.
    const bool fits = !m.id->is_number_unsigned() ||
                      m.id->get<std::uint64_t>() <= std::numeric_limits<long long>::max();
    labelId = m.id->get<long long>();
    if (fits) labelIdIf = &labelId;
  }
  PathScope at(cx, entry, label, labelIdIf);
  if (!j.is_object()) return cx.Fail("expected an object");
  if (unknown) {
    PathScope key(cx, *unknown);
    return cx.Fail("unknown member '" + *unknown + "' of an object");
  }
  ObjectPlan& o = objects_[i];
  if (!Read(m.id, "id", o.id, cx) || !Read(m.name, "name", o.name, cx) ||
      !Read(m.active, "active", o.active, cx) || !Read(m.tag, "tag", o.tag, cx) ||
      !Read(m.layer, "layer", o.layer, cx)) {
    return false;
  }
  o.hasId = m.id != nullptr;
  // The first object keeps the id; a second one with the same id fails the document, since
  // references by id would be ambiguous.
  if (o.hasId && !byId_.emplace(o.id, static_cast<int>(i)).second) {
    PathScope key(cx, "id");
    return cx.Fail("duplicate object id " + std::to_string(o.id));
  }
  if (m.parent && !m.parent->is_null()) {
    PathScope key(cx, "parent");
    // Only a parent that is not null is refused here. For a top-level entry the id is just noted,
    // because the parent may be written further down; LinkParents looks it up.
    if (container >= 0) return cx.Fail("a nested object already has its parent");
    long long parentId = 0;
    if (!Codec<long long>::Resolve(*m.parent, parentId, cx)) return false;
    parentIds_[i] = parentId;
    hasParent_[i] = true;
  }
  if (m.transform && !ReadTransform(*m.transform, o, cx)) return false;
  if (m.templ) {
    PathScope key(cx, "template");
    if (!m.templ->is_string()) return cx.Fail("a template is named by its guid or address");
    // Changes to a template's components have to say which object they mean, which is done by the
    // paths in "overrides".
    if (m.components) {
      return cx.Fail("an instance has its template's components (change them in \"overrides\")");
    }
    // Instances are added as their entries are read, so their object indices rise through the
    // list. ResolveComponents relies on that.
    PendingInstance& instance = instances_.emplace_back();
    instance.object = static_cast<int>(i);
    instance.key = m.templ->get<std::string>();
    const nlohmann::json* t = m.transform;
    const std::pair<bool, Given> given[] = {{m.name != nullptr, kName},
                                            {m.active != nullptr, kActive},
                                            {m.tag != nullptr, kTag},
                                            {m.layer != nullptr, kLayer},
                                            {t && t->contains("position"), kPosition},
                                            {t && t->contains("rotation"), kRotation},
                                            {t && t->contains("scale"), kScale}};
    for (auto [set, bit] : given) instance.given |= set ? bit : 0u;
    // A discarded value marks a missing member. It differs from an authored null, which
    // ReadOverrides refuses as not being an object.
    instance.overrides =
        m.overrides ? std::move(*m.overrides) : nlohmann::json(nlohmann::json::value_t::discarded);
  } else if (m.overrides) {
    PathScope key(cx, "overrides");
    return cx.Fail("only an instance of a template has \"overrides\"");
  }
  if (nlohmann::json* c = m.components) {
    PathScope key(cx, "components");
    if (!c->is_array()) return cx.Fail("expected a list of components");
    auto& pending = pending_[i];
    // Both lists get one slot per component, so slot k of the pending JSON belongs to slot k of
    // the plan.
    o.components.resize(c->size());
    pending.resize(c->size());
    for (std::size_t k = 0; k < c->size(); ++k) {
      PathScope ck(cx, k);
      auto& cj = (*c)[k];
      if (!cj.is_object()) return cx.Fail("expected a component object");
      if (!CheckKeys(cj, {"type", "enabled", "fields"}, "a component", cx)) return false;
      auto type = cj.find("type");
      if (type == cj.end() || !type->is_string()) return cx.Fail("a component needs a \"type\"");
      // Types are settled now although fields wait: a reference to a component is checked against
      // the type lists, which must be complete before the first field is resolved.
      const TypeInfo* info = cx.registry().Find(type->get_ref<const std::string&>());
      PathScope tk(cx, "type");
      if (!info || info->kind != TypeKind::Component) {
        return cx.Fail("unknown component type '" + type->get<std::string>() + "'");
      }
      if (!info->factory) return cx.Fail("type '" + info->name + "' cannot be created");
      o.components[k].type = info;
      componentTypes_[i].push_back(info);
      for (auto [name, out] :
           {std::pair{"enabled", &pending[k].enabled}, std::pair{"fields", &pending[k].fields}}) {
        // Values are moved out to avoid copying large field data; a missing member is marked as
        // discarded and told apart later.
        auto member = cj.find(name);
        *out = member == cj.end() ? nlohmann::json(nlohmann::json::value_t::discarded)
                                  : std::move(*member);
      }
    }
  }
  // Children last: reading them adds to objects_, which `o` points into.
  if (nlohmann::json* c = m.children) {
    PathScope key(cx, "children");
    if (!c->is_array()) return cx.Fail("expected a list of child objects");
    // Top-level entries have depth 0, so an object at depth 100 is still read but may not have a
    // "children" list of its own, not even an empty one.
    if (depth >= kMaxNesting) {
      return cx.Fail("children nested more than " + std::to_string(kMaxNesting) + " deep");
    }
    for (std::size_t k = 0; k < c->size(); ++k) {
      if (!ReadObject((*c)[k], cx, static_cast<int>(i), k, depth + 1)) return false;
    }
  }
  return true;
}

bool ScenePlan::LinkParents(ResolveContext& cx) {
  // Parents, then cycles: a chain longer than the document must loop.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    // Nesting gives the parent's index directly, so only parents written as ids need a lookup.
    if (origins_[i].container >= 0) objects_[i].parent = origins_[i].container;
    if (!hasParent_[i]) continue;
    ObjectScope at(*this, cx, static_cast<int>(i));
    PathScope key(cx, "parent");
    const int parent = ObjectIndex(parentIds_[i]);
    if (parent < 0) return cx.Fail("no object with id " + std::to_string(parentIds_[i]));
    objects_[i].parent = parent;
  }
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    int at = objects_[i].parent;
    for (std::size_t steps = 0; at >= 0; ++steps) {
      // Coming back to the start finds a loop the object is part of. The step limit finds one it
      // merely leads into: if C hangs under A while A and B are each other's parent, the walk from
      // C never meets C and stops after more steps than there are objects.
      if (steps > objects_.size() || at == static_cast<int>(i)) {
        ObjectScope where(*this, cx, static_cast<int>(i));
        PathScope key(cx, "parent");
        const ObjectPlan& o = objects_[i];
        return cx.Fail("parent cycle through " +
                       (o.hasId ? "object " + std::to_string(o.id) : "'" + o.name + "'"));
      }
      at = objects_[static_cast<std::size_t>(at)].parent;
    }
  }
  // Lists are filled in index order, so roots and children keep the order in which the document
  // has them.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    const int parent = objects_[i].parent;
    if (parent < 0) {
      roots_.push_back(static_cast<int>(i));
    } else {
      objects_[static_cast<std::size_t>(parent)].children.push_back(static_cast<int>(i));
    }
  }
  parentIds_.clear();
  hasParent_.clear();
  return true;
}

bool ScenePlan::ExpandInstances(ResolveContext& cx) {
  for (PendingInstance& instance : instances_) {
    // The names are copied for this scope because Expand resizes the object list and replaces the
    // entry's header while the path is in use.
    ObjectScope at(*this, cx, instance.object, true);
    {
      PathScope key(cx, "template");
      DataAsset* asset = cx.FindAsset(instance.key);
      if (!asset) return cx.Fail("no template '" + instance.key + "'");
      const auto* source = dynamic_cast<const SceneTemplate*>(asset);
      if (!source) return cx.Fail("asset '" + instance.key + "' is not a template");
      // A template without a plan is one still being resolved, which happens when it contains
      // itself directly or through another template.
      if (!source->plan()) return cx.Fail("template '" + instance.key + "' includes itself");
      if (objects_.size() + source->plan()->objects().size() > kMaxObjects) {
        return cx.Fail("the document grows beyond " + std::to_string(kMaxObjects) + " objects");
      }
      // The source plan already has its own templates copied in, so one level of copying is enough
      // here.
      Expand(*source->plan(), instance);
    }
    if (!ReadOverrides(instance, cx)) return false;
  }
  return true;
}

void ScenePlan::Expand(const ScenePlan& source, const PendingInstance& instance) {
  const std::size_t n = source.objects_.size();
  // The template's root merges into the instance's entry. The template needs exactly one root, as
  // every other object's parent is mapped below as an index.
  const int root = source.roots_.front();
  std::vector<int> map(n);
  std::size_t next = objects_.size();
  for (std::size_t t = 0; t < n; ++t) {
    // Other template objects go to the end of the document. With 10 objects so far, an instance at
    // index 4 and a template of three whose root is 0, the map is 4, 10, 11.
    map[t] = static_cast<int>(t) == root ? instance.object : static_cast<int>(next++);
  }
  objects_.resize(next);
  componentTypes_.resize(next);
  // The new rows have no pending JSON, because the template's fields were resolved with the
  // template.
  pending_.resize(next);
  origins_.resize(next, {kExpanded, static_cast<std::size_t>(instance.object)});
  const auto direct = std::make_shared<const std::vector<int>>(map);
  // Values the template took from templates of its own are mapped through both.
  std::unordered_map<const std::vector<int>*, std::shared_ptr<const std::vector<int>>> composed;
  const auto remapped = [&](const std::shared_ptr<const std::vector<int>>& inner) {
    // Without a map of its own a value counts the template's objects, so the plain map fits.
    if (!inner) return direct;
    auto& out = composed[inner.get()];
    if (!out) {
      std::vector<int> v(inner->size());
      for (std::size_t k = 0; k < v.size(); ++k) {
        // If the inner map sends object 1 to 2 and the template's map sends 2 to 11, the combined
        // map sends 1 to 11. The result is cached by the inner map's address, so components
        // sharing one keep sharing one.
        v[k] = map[static_cast<std::size_t>((*inner)[k])];
      }
      out = std::make_shared<const std::vector<int>>(std::move(v));
    }
    return out;
  };
  for (std::size_t t = 0; t < n; ++t) {
    // Works on a copy, since the template's plan also serves its other instances.
    ObjectPlan o = source.objects_[t];
    for (ComponentPlan& c : o.components) {
      c.remap = remapped(c.remap);
      // Each layer has its own map, because layers may come from different levels of templates.
      for (FieldLayer& layer : c.overrides) layer.remap = remapped(layer.remap);
    }
    for (int& child : o.children) child = map[static_cast<std::size_t>(child)];
    const auto at = static_cast<std::size_t>(map[t]);
    componentTypes_[at] = source.componentTypes_[t];
    if (static_cast<int>(t) != root) {
      o.parent = map[static_cast<std::size_t>(o.parent)];
      // Ids are dropped so that two instances of one template do not clash.
      o.hasId = false;
      o.id = 0;
      objects_[at] = std::move(o);
      continue;
    }
    // The entry keeps its place, id and children, and what it sets of the header.
    ObjectPlan& entry = objects_[at];
    o.parent = entry.parent;
    o.id = entry.id;
    o.hasId = entry.hasId;
    const unsigned given = instance.given;
    // The template's value holds unless the entry wrote the member itself, in which case the
    // entry's value is put back before the whole entry is replaced.
    if (given & kName) o.name = std::move(entry.name);
    if (given & kActive) o.active = entry.active;
    if (given & kTag) o.tag = std::move(entry.tag);
    if (given & kLayer) o.layer = entry.layer;
    if (given & kPosition) o.position = entry.position;
    if (given & kRotation) o.rotation = entry.rotation;
    if (given & kScale) o.scale = entry.scale;
    // The template's children come first, then those written in the entry. The latter need no new
    // parent, since the root takes the entry's index.
    o.children.insert(o.children.end(), entry.children.begin(), entry.children.end());
    entry = std::move(o);
  }
}

// {"path": {header members, "components": [...]}}: the paths are found in the template's
// objects before any header member renames one; components are resolved with the fields.
bool ScenePlan::ReadOverrides(PendingInstance& instance, ResolveContext& cx) {
  if (instance.overrides.is_discarded()) return true;
  PathScope key(cx, "overrides");
  if (!instance.overrides.is_object()) {
    return cx.Fail("expected an object of overrides by path (\".\" is the instance itself)");
  }
  std::vector<std::pair<int, const nlohmann::json*>> found;
  for (const auto& [path, value] : instance.overrides.items()) {
    PathScope at(cx, path);
    std::string why;
    const int target = ObjectAtPath(instance.object, path, why);
    if (target < 0) return cx.Fail("path '" + path + "': " + why);
    const Origin& origin = origins_[static_cast<std::size_t>(target)];
    // The instance's own index or a copy made for this instance. The entry's own "children" and
    // anything reached by ".." are not part of the template and are refused.
    const bool inside =
        target == instance.object || (origin.container == kExpanded &&
                                      origin.entry == static_cast<std::size_t>(instance.object));
    if (!inside) return cx.Fail("path '" + path + "' leads out of the template's objects");
    if (!value.is_object()) return cx.Fail("expected an object of overridden members");
    if (!CheckKeys(value, {"name", "active", "tag", "layer", "transform", "components"},
                   "an override", cx)) {
      return false;
    }
    found.emplace_back(target, &value);
  }
  std::size_t k = 0;
  for (const auto& [path, value] : instance.overrides.items()) {
    PathScope at(cx, path);
    // The second pass visits the members in the same order as the first, so slot k belongs to this
    // path. Values for "." are applied after the entry's own header and win over it.
    ObjectPlan& o = objects_[static_cast<std::size_t>(found[k].first)];
    if (!Member(value, "name", o.name, cx) || !Member(value, "active", o.active, cx) ||
        !Member(value, "tag", o.tag, cx) || !Member(value, "layer", o.layer, cx)) {
      return false;
    }
    if (auto t = value.find("transform"); t != value.end() && !ReadTransform(*t, o, cx)) {
      return false;
    }
    if (auto c = value.find("components"); c != value.end()) {
      // Holds a pointer into the overrides, which therefore must stay in place until
      // ResolveComponentOverrides has read them.
      instance.targets.push_back({found[k].first, path, &*c});
    }
    ++k;
  }
  return true;
}

bool ScenePlan::ResolveComponents(ResolveContext& cx) {
  const DocumentIndex* outer = cx.document();
  // References are checked against this document from here on. The loop ends through the ok flag
  // and not by returning, so the earlier document is put back after a failure too.
  cx.SetDocument(this);
  bool ok = true;
  auto instance = instances_.begin();
  for (std::size_t i = 0; ok && i < objects_.size(); ++i) {
    // Objects copied from a template have nothing pending, so they are passed over. The instance
    // iterator can move along with i because both run in rising order.
    if (pending_[i].empty() &&
        (instance == instances_.end() || instance->object != static_cast<int>(i))) {
      continue;
    }
    ObjectScope at(*this, cx, static_cast<int>(i));
    cx.SetReferrer(static_cast<int>(i));
    {
      PathScope key(cx, "components");
      for (std::size_t k = 0; ok && k < pending_[i].size(); ++k) {
        PathScope ck(cx, k);
        ComponentPlan& plan = objects_[i].components[k];
        const PendingComponent& p = pending_[i][k];
        if (!p.enabled.is_discarded()) {
          PathScope ek(cx, "enabled");
          ok = Codec<bool>::Resolve(p.enabled, plan.enabled, cx);
        }
        if (ok && !p.fields.is_discarded()) {
          PathScope fk(cx, "fields");
          ok = ResolveFields(*plan.type, p.fields, plan.fields, cx);
        } else if (ok) {
          // A component without "fields" still has to be checked for fields that must be given.
          ok = CheckRequiredFields(*plan.type, cx);
        }
      }
    }
    if (ok && instance != instances_.end() && instance->object == static_cast<int>(i)) {
      // Moves on to the next instance, so each one is handled once, at its own object.
      ok = ResolveComponentOverrides(*instance++, cx);
    }
  }
  cx.SetReferrer(-1);
  cx.SetDocument(outer);
  // The pending JSON is no longer needed once it has become setters. CollectKeys reads the same
  // lists and has to run before this.
  pending_.clear();
  instances_.clear();
  return ok;
}

// [{"type": "Text", "enabled": false, "fields": {...}}]: the first component of that type (or
// one derived from it) on the target takes the values; references start from the target.
bool ScenePlan::ResolveComponentOverrides(const PendingInstance& instance, ResolveContext& cx) {
  PathScope key(cx, "overrides");
  for (const PendingInstance::Target& target : instance.targets) {
    PathScope at(cx, target.path);
    PathScope ck(cx, "components");
    const nlohmann::json& list = *target.components;
    if (!list.is_array()) return cx.Fail("expected a list of components");
    ObjectPlan& o = objects_[static_cast<std::size_t>(target.object)];
    cx.SetReferrer(target.object);
    for (std::size_t k = 0; k < list.size(); ++k) {
      PathScope item(cx, k);
      const nlohmann::json& cj = list[k];
      if (!cj.is_object()) return cx.Fail("expected a component object");
      if (!CheckKeys(cj, {"type", "enabled", "fields"}, "a component override", cx)) return false;
      auto type = cj.find("type");
      if (type == cj.end() || !type->is_string()) {
        return cx.Fail("a component override needs a \"type\"");
      }
      const std::string& typeName = type->get_ref<const std::string&>();
      const TypeInfo* named = cx.registry().Find(typeName);
      ComponentPlan* plan = nullptr;
      for (ComponentPlan& c : o.components) {
        // An unknown type name or one that is no component matches nothing and ends in the message
        // below. When several components fit, only the first takes the values.
        if (named && named->kind == TypeKind::Component && named->Accepts(*c.type)) {
          plan = &c;
          break;
        }
      }
      if (!plan) {
        PathScope tk(cx, "type");
        return cx.Fail("'" + std::string(target.path) + "' has no component '" + typeName + "'");
      }
      if (auto e = cj.find("enabled"); e != cj.end()) {
        PathScope ek(cx, "enabled");
        if (!Codec<bool>::Resolve(*e, plan->enabled, cx)) return false;
      }
      if (auto f = cj.find("fields"); f != cj.end()) {
        PathScope fk(cx, "fields");
        FieldLayer layer;
        if (!ResolveFields(*plan->type, *f, layer.fields, cx, true)) return false;
        // Layers are applied in the order they are added, so this one wins over the template's.
        // Its map stays null because its references already count this document's objects.
        plan->overrides.push_back(std::move(layer));
      }
    }
  }
  // The referrer was moved to each target so that relative paths start there; it returns to the
  // instance at the end.
  cx.SetReferrer(instance.object);
  return true;
}

// Lists the assets and templates to be loaded before the document can be resolved. A key used
// twice is listed twice.
void ScenePlan::CollectKeys(std::vector<std::string>& keys) const {
  for (const auto& components : pending_) {
    for (const auto& c : components) CollectAssetKeys(c.fields, keys);
  }
  for (const PendingInstance& instance : instances_) {
    keys.push_back(instance.key);
    if (!instance.overrides.is_discarded()) CollectAssetKeys(instance.overrides, keys);
  }
}

std::vector<SceneObject*> ScenePlan::Build(Scene& scene, SceneObject* parent) const {
  BuildContext bx;
  bx.objects.resize(objects_.size());
  bx.components.resize(objects_.size());
  std::vector<SceneObject*> roots;
  // Pre-order, so that children keep the document's order. The document's roots are held
  // inactive while it is built, so no hook sees a half-set object.
  std::vector<int> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    const int index = stack.back();
    stack.pop_back();
    const ObjectPlan& o = objects_[static_cast<std::size_t>(index)];
    // A parent is taken off the stack before its children are put on it, so it already exists
    // here. The document's roots go under the caller's parent.
    SceneObject* under = o.parent >= 0 ? bx.objects[static_cast<std::size_t>(o.parent)] : parent;
    SceneObject& object = scene.CreateObject(o.name, under);
    if (o.parent < 0) {
      object.SetActive(false);
      roots.push_back(&object);
    } else {
      object.SetActive(o.active);
    }
    object.SetTag(o.tag);
    object.SetLayer(o.layer);
    object.transform().SetLocalPosition(o.position);
    object.transform().SetLocalRotation(o.rotation);
    object.transform().SetLocalScale(o.scale);
    auto& components = bx.components[static_cast<std::size_t>(index)];
    for (const ComponentPlan& c : o.components) {
      std::unique_ptr<Object> created = c.type->factory();
      // The factory hands out the base type, so ownership is released, cast and passed on to the
      // object. The plain pointer is kept for setting the fields and for references.
      auto* component = static_cast<Component*>(created.release());
      object.AddComponent(std::unique_ptr<Component>(component));
      if (!c.enabled) component->SetEnabled(false);
      components.push_back(component);
    }
    bx.objects[static_cast<std::size_t>(index)] = &object;
    // Pushed in reverse because the last one pushed comes off first: children 2 and 5 go on as 5,
    // 2 and are created as 2, 5.
    for (auto it = o.children.rbegin(); it != o.children.rend(); ++it) stack.push_back(*it);
  }
  // A second pass, because a field may refer to an object or component created after its own.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    for (std::size_t k = 0; k < objects_[i].components.size(); ++k) {
      const ComponentPlan& c = objects_[i].components[k];
      void* self = c.type->self(bx.components[i][k]);
      // The map tells the setters which numbering their indices use; null means the document's
      // own.
      bx.remap = c.remap.get();
      for (const FieldSetter& set : c.fields) set(self, bx);
      // Overrides follow the component's own fields in order, so for a field set in several places
      // the outermost value stays.
      for (const FieldLayer& layer : c.overrides) {
        bx.remap = layer.remap.get();
        for (const FieldSetter& set : layer.fields) set(self, bx);
      }
    }
  }
  bx.remap = nullptr;
  for (std::size_t r = 0; r < roots.size(); ++r) {
    // Roots were created in the order of roots_, so the two lists match by position. Authored
    // activity is restored only after all fields are set.
    roots[r]->SetActive(objects_[static_cast<std::size_t>(roots_[r])].active);
  }
  return roots;
}

}  // namespace lumora::engine
