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
      return bx.objects[static_cast<std::size_t>(object)];
    case Kind::Component:
      return bx.components[static_cast<std::size_t>(object)][static_cast<std::size_t>(component)];
    case Kind::Asset:
      return asset.Get();
  }
  return nullptr;
}

namespace {

bool ResolveObjectId(const nlohmann::json& id, int& index, ResolveContext& cx) {
  if (!cx.document()) return cx.Fail("a data asset cannot refer to scene objects or components");
  if (!id.is_number_integer()) return cx.Fail("an object id must be an integer");
  index = cx.document()->ObjectIndex(id.get<long long>());
  if (index < 0) return cx.Fail("no object with id " + id.dump());
  return true;
}

}  // namespace

bool WriteReference(const Object* object, nlohmann::json& out) {
  if (!object) return out = nullptr, true;
  const auto* asset = dynamic_cast<const DataAsset*>(object);
  if (!asset || (asset->guid().empty() && asset->address().empty())) return false;
  out = {{"asset", asset->guid().empty() ? asset->address() : asset->guid()}};
  return true;
}

bool ResolveReference(const nlohmann::json& j, const ReferenceTarget& target, ReferencePlan& out,
                      ResolveContext& cx) {
  out = {};
  if (j.is_null()) return true;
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
    if (!ResolveObjectId(value[0], out.object, cx)) return false;
    const std::string typeName = value[1].get<std::string>();
    const TypeInfo* named = cx.registry().Find(typeName);
    if (!named || named->kind != TypeKind::Component) {
      return cx.Fail("unknown component type '" + typeName + "'");
    }
    const auto& types = cx.document()->ComponentTypes(out.object);
    for (std::size_t i = 0; i < types.size(); ++i) {
      if (named->Accepts(*types[i])) {
        if (!target.components || !target.accepts(*types[i]->prototype)) {
          return cx.Fail("component '" + typeName + "' is not " + target.expected);
        }
        out.component = static_cast<int>(i);
        out.kind = ReferencePlan::Kind::Component;
        return true;
      }
    }
    return cx.Fail("object " + value[0].dump() + " has no component '" + typeName + "'");
  }
  if (kind == "asset") {
    if (!value.is_string()) return cx.Fail("an asset reference is a guid or an address");
    DataAsset* asset = cx.FindAsset(value.get<std::string>());
    if (!asset) return cx.Fail("no asset '" + value.get<std::string>() + "'");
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
