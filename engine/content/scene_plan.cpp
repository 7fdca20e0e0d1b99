#include "engine/content/scene_plan.h"

#include "engine/content/field_codec.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace lumora::engine {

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
      PathScope scope(cx, key);
      return cx.Fail(std::string("unknown member '") + key + "' of " + what);
    }
  }
  return true;
}

template <class T>
bool Member(const nlohmann::json& j, const char* key, T& out, ResolveContext& cx) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  PathScope scope(cx, key);
  return Codec<T>::Resolve(*it, out, cx);
}

}  // namespace

bool ScenePlan::CheckHeader(const nlohmann::json& doc, bool allowHeader, ResolveContext& cx) {
  if (!doc.is_object()) return cx.Fail("expected an object with \"objects\"");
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
  PathScope scope(cx, "objects");  // the path the object passes expect
  for (const auto& object : *it) {
    nlohmann::json copy = object;
    if (!plan->ReadObject(copy, cx)) return nullptr;
  }
  if (!plan->LinkParents(cx) || !plan->ResolveComponents(cx)) return nullptr;
  return plan;
}

bool ScenePlan::ReadObject(nlohmann::json& j, ResolveContext& cx) {
  const std::size_t i = objects_.size();
  ObjectPlan& o = objects_.emplace_back();
  componentTypes_.emplace_back();
  parentIds_.push_back(0);
  hasParent_.push_back(false);
  auto& pending = pending_.emplace_back();
  PathScope at(cx, i);
  if (!j.is_object()) return cx.Fail("expected an object");
  if (!CheckKeys(j, {"id", "name", "parent", "active", "tag", "layer", "transform", "components"},
                 "an object", cx)) {
    return false;
  }
  auto id = j.find("id");
  if (id == j.end()) return cx.Fail("an object needs an \"id\"");
  if (!Member(j, "id", o.id, cx) || !Member(j, "name", o.name, cx) ||
      !Member(j, "active", o.active, cx) || !Member(j, "tag", o.tag, cx) ||
      !Member(j, "layer", o.layer, cx)) {
    return false;
  }
  if (!byId_.emplace(o.id, static_cast<int>(i)).second) {
    PathScope key(cx, "id");
    return cx.Fail("duplicate object id " + std::to_string(o.id));
  }
  if (auto p = j.find("parent"); p != j.end() && !p->is_null()) {
    PathScope key(cx, "parent");
    long long parentId = 0;
    if (!Codec<long long>::Resolve(*p, parentId, cx)) return false;
    parentIds_[i] = parentId;
    hasParent_[i] = true;
  }
  if (auto t = j.find("transform"); t != j.end()) {
    PathScope key(cx, "transform");
    if (!t->is_object()) return cx.Fail("expected a transform object");
    if (!CheckKeys(*t, {"position", "rotation", "scale"}, "a transform", cx) ||
        !Member(*t, "position", o.position, cx) || !Member(*t, "rotation", o.rotation, cx) ||
        !Member(*t, "scale", o.scale, cx)) {
      return false;
    }
  }
  if (auto c = j.find("components"); c != j.end()) {
    PathScope key(cx, "components");
    if (!c->is_array()) return cx.Fail("expected a list of components");
    o.components.resize(c->size());
    pending.resize(c->size());
    for (std::size_t k = 0; k < c->size(); ++k) {
      PathScope ck(cx, k);
      auto& cj = (*c)[k];
      if (!cj.is_object()) return cx.Fail("expected a component object");
      if (!CheckKeys(cj, {"type", "enabled", "fields"}, "a component", cx)) return false;
      auto type = cj.find("type");
      if (type == cj.end() || !type->is_string()) return cx.Fail("a component needs a \"type\"");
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
        auto member = cj.find(name);
        *out = member == cj.end() ? nlohmann::json(nlohmann::json::value_t::discarded)
                                  : std::move(*member);
      }
    }
  }
  return true;
}

bool ScenePlan::LinkParents(ResolveContext& cx) {
  // Parents, then cycles: a chain longer than the document must loop.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    if (!hasParent_[i]) continue;
    PathScope at(cx, i);
    PathScope key(cx, "parent");
    const int parent = ObjectIndex(parentIds_[i]);
    if (parent < 0) return cx.Fail("no object with id " + std::to_string(parentIds_[i]));
    objects_[i].parent = parent;
  }
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    int at = objects_[i].parent;
    for (std::size_t steps = 0; at >= 0; ++steps) {
      if (steps > objects_.size() || at == static_cast<int>(i)) {
        PathScope where(cx, i);
        PathScope key(cx, "parent");
        return cx.Fail("parent cycle through object " + std::to_string(objects_[i].id));
      }
      at = objects_[static_cast<std::size_t>(at)].parent;
    }
  }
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

bool ScenePlan::ResolveComponents(ResolveContext& cx) {
  const DocumentIndex* outer = cx.document();
  cx.SetDocument(this);
  bool ok = true;
  for (std::size_t i = 0; ok && i < objects_.size(); ++i) {
    PathScope at(cx, i);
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
      }
    }
  }
  cx.SetDocument(outer);
  pending_.clear();
  return ok;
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
      auto* component = static_cast<Component*>(created.release());
      object.AddComponent(std::unique_ptr<Component>(component));
      if (!c.enabled) component->SetEnabled(false);
      components.push_back(component);
    }
    bx.objects[static_cast<std::size_t>(index)] = &object;
    for (auto it = o.children.rbegin(); it != o.children.rend(); ++it) stack.push_back(*it);
  }
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    for (std::size_t k = 0; k < objects_[i].components.size(); ++k) {
      const ComponentPlan& c = objects_[i].components[k];
      void* self = c.type->self(bx.components[i][k]);
      for (const FieldSetter& set : c.fields) set(self, bx);
    }
  }
  for (std::size_t r = 0; r < roots.size(); ++r) {
    roots[r]->SetActive(objects_[static_cast<std::size_t>(roots_[r])].active);
  }
  return roots;
}

}  // namespace lumora::engine
