/*
 * Checks authored references while a document is being resolved and later turns them into object
 * pointers. ResolveReference picks the form by its members, checks the target against what the
 * field accepts and fills a ReferencePlan with indices or an asset. No scene object has to exist
 * at that point; Build looks the indices up once the objects and components have been created.
 * Failures go to the ResolveContext, which adds the path.
 */
#include "engine/content/reference.h"

#include "engine/content/type_registry.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace lumora::engine {

Object* ReferencePlan::Build(const BuildContext& bx) const {
  switch (kind) {
    case Kind::None:
      return nullptr;
    case Kind::Object:
      // Index maps a template's numbering to the document's, so the lists in the context must
      // already hold the object referred to.
      return bx.objects[bx.Index(object)];
    case Kind::Component:
      return bx.components[bx.Index(object)][static_cast<std::size_t>(component)];
    case Kind::Asset:
      return asset.Get();
  }
  return nullptr;
}

namespace {

constexpr const char* kNoDocument = "a data asset cannot refer to scene objects or components";

bool ResolveObjectId(const nlohmann::json& id, int& index, ResolveContext& cx) {
  // The context has no document while a data asset is resolved, so there is nothing an id could
  // point to.
  if (!cx.document()) return cx.Fail(kNoDocument);
  if (!id.is_number_integer()) return cx.Fail("an object id must be an integer");
  index = cx.document()->ObjectIndex(id.get<long long>());
  if (index < 0) return cx.Fail("no object with id " + id.dump());
  return true;
}

bool ResolveObjectPath(const nlohmann::json& path, int& index, ResolveContext& cx) {
  if (!cx.document()) return cx.Fail(kNoDocument);
  if (!path.is_string()) return cx.Fail("an object path is a string of names");
  std::string why;
  // Relative paths start at the context's referrer, which has to be set to the object owning the
  // value beforehand.
  index = cx.document()->ObjectAtPath(cx.referrer(), path.get_ref<const std::string&>(), why);
  if (index < 0) return cx.Fail("path '" + path.get<std::string>() + "': " + why);
  return true;
}

// The first component of the named type (or one derived from it) on a document object.
bool ResolveComponentOn(int object, const std::string& objectText, const std::string& typeName,
                        const ReferenceTarget& target, ReferencePlan& out, ResolveContext& cx) {
  const TypeInfo* named = cx.registry().Find(typeName);
  if (!named || named->kind != TypeKind::Component) {
    return cx.Fail("unknown component type '" + typeName + "'");
  }
  const auto& types = cx.document()->ComponentTypes(object);
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (named->Accepts(*types[i])) {
      // No component exists yet, so the type's prototype stands in for the check. The first match
      // decides: if it is not acceptable, later components of the same type are not tried. The
      // flag is tested first because accepts is null by default.
      if (!target.components || !target.accepts(*types[i]->prototype)) {
        return cx.Fail("component '" + typeName + "' is not " + target.expected);
      }
      out.object = object;
      out.component = static_cast<int>(i);
      out.kind = ReferencePlan::Kind::Component;
      return true;
    }
  }
  return cx.Fail("object " + objectText + " has no component '" + typeName + "'");
}

// {"path": "Panel/Button"} or {"path": "Panel/Button", "component": "Type"}.
bool ResolvePathReference(const nlohmann::json& j, const ReferenceTarget& target,
                          ReferencePlan& out, ResolveContext& cx) {
  auto component = j.find("component");
  // Comparing the member count catches strangers: {"path": "A", "x": 1} has two members where one
  // is expected.
  if (j.size() != (component == j.end() ? 1u : 2u)) {
    return cx.Fail("a path reference is {\"path\": \"names\"} with an optional \"component\"");
  }
  if (component != j.end() && !component->is_string()) {
    return cx.Fail("the \"component\" of a path reference is a type name");
  }
  // Without "component" the reference means the object itself, so a field that takes only
  // components or assets is refused before the path is followed.
  if (component == j.end() && !target.objects) {
    return cx.Fail(std::string("expected a reference to ") + target.expected);
  }
  int object = -1;
  if (!ResolveObjectPath(j["path"], object, cx)) return false;
  if (component == j.end()) {
    out.object = object;
    out.kind = ReferencePlan::Kind::Object;
    return true;
  }
  return ResolveComponentOn(object, "at '" + j["path"].get<std::string>() + "'",
                            component->get<std::string>(), target, out, cx);
}

}  // namespace

bool WriteReference(const Object* object, nlohmann::json& out) {
  if (!object) return out = nullptr, true;
  // Scene objects and components are not data assets and end in false, as does an asset with
  // neither guid nor address. The guid is preferred when both are set.
  const auto* asset = dynamic_cast<const DataAsset*>(object);
  if (!asset || (asset->guid().empty() && asset->address().empty())) return false;
  out = {{"asset", asset->guid().empty() ? asset->address() : asset->guid()}};
  return true;
}

bool ResolveReference(const nlohmann::json& j, const ReferenceTarget& target, ReferencePlan& out,
                      ResolveContext& cx) {
  // Kind stays None until every check has passed, so after null or a failure Build gives a null
  // pointer.
  out = {};
  if (j.is_null()) return true;
  // Tested before the size check below, because this form may have two members.
  if (j.is_object() && j.contains("path")) return ResolvePathReference(j, target, out, cx);
  if (!j.is_object() || j.size() != 1) {
    return cx.Fail(std::string("expected a reference to ") + target.expected +
                   " ({\"object\": id}, {\"component\": [id, \"Type\"]}, {\"asset\": \"key\"} "
                   "or null)");
  }
  const std::string& kind = j.begin().key();
  const nlohmann::json& value = j.begin().value();
  if (kind == "object") {
    if (!target.objects) return cx.Fail(std::string("expected a reference to ") + target.expected);
    if (!ResolveObjectId(value, out.object, cx)) return false;
    out.kind = ReferencePlan::Kind::Object;
    return true;
  }
  if (kind == "component") {
    if (!value.is_array() || value.size() != 2 || !value[1].is_string()) {
      return cx.Fail("a component reference is [object id, \"Type\"]");
    }
    int object = -1;
    if (!ResolveObjectId(value[0], object, cx)) return false;
    return ResolveComponentOn(object, value[0].dump(), value[1].get<std::string>(), target, out,
                              cx);
  }
  if (kind == "asset") {
    if (!value.is_string()) return cx.Fail("an asset reference is a guid or an address");
    DataAsset* asset = cx.FindAsset(value.get<std::string>());
    if (!asset) return cx.Fail("no asset '" + value.get<std::string>() + "'");
    // An unknown key and an asset of the wrong type are told apart, so each gets its own message.
    if (!target.assets || !target.accepts(*asset)) {
      return cx.Fail("asset '" + value.get<std::string>() + "' is not " + target.expected);
    }
    out.asset = asset;
    out.kind = ReferencePlan::Kind::Asset;
    return true;
  }
  return cx.Fail("unknown reference kind '" + kind + "'");
}

}  // namespace lumora::engine
