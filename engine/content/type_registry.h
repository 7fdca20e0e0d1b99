#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/content/load_context.h"
#include "engine/core/object.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// Sets one resolved value on an instance (the instance pointer is the registered type's).
using FieldSetter = std::function<void(void* self, const BuildContext&)>;
// An authored call with its arguments built, ready to run on an instance.
using BoundCall = std::function<void(void* self)>;
using CallBinder = std::function<BoundCall(const BuildContext&)>;

struct FieldInfo {
  std::string name;
  // Checks an authored value and turns it into a setter; an empty setter means it failed
  // (the context holds the reason).
  std::function<FieldSetter(const nlohmann::json&, ResolveContext&)> resolve;
  // Writes the instance's value as JSON that resolve reads back; false when it cannot be
  // written (a live scene reference, listeners added by code).
  std::function<bool(const void* self, nlohmann::json& out)> write;
  // Set through a setter that may depend on the other fields: set after the plain ones.
  bool viaSetter = false;
  bool reference = false;  // a Ref<T>
  // Content must set it to something: loading fails where it is missing or null.
  bool required = false;
};

struct MethodInfo {
  std::string name;
  // Checks the authored argument list; an empty binder means it failed.
  std::function<CallBinder(const nlohmann::json& args, ResolveContext&)> resolve;
  // Set when the method takes no argument or one string, so a message can reach it.
  std::function<void(void* self, std::string_view text)> message;
};

enum class TypeKind { Component, Asset, SceneObject, Record };

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  TypeKind kind = TypeKind::Record;
  std::function<std::unique_ptr<Object>()> factory;  // components and assets
  void* (*self)(Object*) = nullptr;                  // the registered type inside an Object
  std::function<bool(const Object&)> isInstance;
  std::unique_ptr<Object> prototype;  // answers "is this registered type a T" at load time
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  bool hasRequired = false;  // some field is required

  const FieldInfo* FindField(std::string_view field) const;
  const MethodInfo* FindMethod(std::string_view method) const;
  // True when instances of `other` are instances of this type.
  bool Accepts(const TypeInfo& other) const {
    return other.prototype && isInstance && isInstance(*other.prototype);
  }
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, long long>> values;
};

// Every type that authored content may name: components, data assets, plain records, enums,
// and the scene object's own callable methods. Filled by the registration function of each
// layer (RegisterEngineTypes, RegisterFrameworkTypes, ...); nothing registers itself.
class TypeRegistry {
 public:
  TypeRegistry();
  ~TypeRegistry();
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  // A component or data asset type, described by T::Describe.
  template <class T>
  void Register(std::string name);
  // A plain record (a nested struct value), described by T::Describe.
  template <class T>
  void Record(std::string name);
  template <class E>
  void Enum(std::string name, std::vector<std::pair<std::string, E>> values) {
    EnumInfo info{std::move(name), {}};
    for (auto& [n, v] : values) info.values.emplace_back(std::move(n), static_cast<long long>(v));
    enums_[std::type_index(typeid(E))] = std::move(info);
  }
  // The methods that calls targeting a scene object ({"object": id}) may use.
  TypeBuilder<SceneObject> SceneObjectMethods();

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  const TypeInfo* FindFor(const Object& object) const { return Find(typeid(object)); }
  const EnumInfo* FindEnum(std::type_index type) const;
  const TypeInfo& sceneObjectType() const { return *sceneObject_; }
  // Every registered component, asset and record type, in registration order.
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

 private:
  TypeInfo& Add(std::string name, std::type_index type, TypeKind kind);

  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::unordered_map<std::type_index, EnumInfo> enums_;
  std::unique_ptr<TypeInfo> sceneObject_;
};

}  // namespace lumora::engine
