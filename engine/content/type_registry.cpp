/*
 * Stores type descriptions and finds them by name or by C++ type. Add creates the entry and
 * indexes it, and the templates in type_builder.h then fill it in through the returned reference.
 * The scene object's description is kept apart from the indexed types.
 */
#include "engine/content/type_registry.h"

#include "engine/content/type_builder.h"

#include <stdexcept>

#include "engine/core/scene_object.h"

namespace lumora::engine {

// Returns the first match, so with duplicate names the earlier declaration wins. The pointer is
// good only until fields grows.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const auto& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
  for (const auto& m : methods) {
    if (m.name == method) return &m;
  }
  return nullptr;
}

// Not passed through Add, so neither Find nor types() returns it; sceneObjectType() does.
TypeRegistry::TypeRegistry() : sceneObject_(std::make_unique<TypeInfo>()) {
  sceneObject_->name = "SceneObject";
  sceneObject_->type = typeid(SceneObject);
  sceneObject_->kind = TypeKind::SceneObject;
  sceneObject_->self = [](Object* o) -> void* { return static_cast<SceneObject*>(o); };
}

TypeRegistry::~TypeRegistry() = default;

TypeBuilder<SceneObject> TypeRegistry::SceneObjectMethods() {
  return TypeBuilder<SceneObject>(*sceneObject_);
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type, TypeKind kind) {
  // Checked before anything is stored, so a refused registration leaves the registry unchanged.
  if (byName_.count(name) || byType_.count(type)) {
    throw std::logic_error("type '" + name + "' is registered twice");
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->type = type;
  info->kind = kind;
  // The TypeInfo stays at its heap address when types_ grows, so the maps and callers can keep
  // plain pointers to it.
  TypeInfo& ref = *info;
  byName_[ref.name] = &ref;
  byType_.emplace(type, &ref);
  types_.push_back(std::move(info));
  return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

}  // namespace lumora::engine
