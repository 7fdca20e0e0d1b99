#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/content/reference.h"
#include "engine/content/type_registry.h"
#include "engine/core/authored_event.h"
#include "engine/core/component.h"
#include "engine/core/data_asset.h"
#include "engine/core/scene_object.h"
#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace lumora::engine {

// How a C++ value is read from authored JSON, in two steps: Resolve checks the JSON and keeps
// a plan (the parsed value, or where a reference points); Build turns the plan into the value
// once the document's objects exist. Building never fails, which keeps loading all-or-nothing.
template <class T>
struct Codec;

// Write is the other direction, for plain values: it gives the JSON that Resolve reads back
// into the same value, or false for what a file cannot hold (a live object, code listeners).
template <class T>
struct PlainCodec {
  using Plan = T;
  static void Build(const T& plan, T& out, const BuildContext&) { out = plan; }
};

template <>
struct Codec<bool> : PlainCodec<bool> {
  static bool Resolve(const nlohmann::json& j, bool& out, ResolveContext& cx) {
    if (!j.is_boolean()) return cx.Fail("expected a bool");
    out = j.get<bool>();
    return true;
  }
  static bool Write(bool value, nlohmann::json& out, const TypeRegistry&) {
    out = value;
    return true;
  }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct Codec<T> : PlainCodec<T> {
  static bool Resolve(const nlohmann::json& j, T& out, ResolveContext& cx) {
    if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
        return cx.Fail("integer out of range");
      }
      out = static_cast<T>(v);
      return true;
    }
    if (!j.is_number_integer()) return cx.Fail("expected an integer");
    const auto v = j.get<std::int64_t>();
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (v > 0 && static_cast<std::uint64_t>(v) >
                      static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
      return cx.Fail("integer out of range");
    }
    out = static_cast<T>(v);
    return true;
  }
  static bool Write(T value, nlohmann::json& out, const TypeRegistry&) {
    out = value;
    return true;
  }
};

template <class T>
requires std::is_floating_point_v<T>
struct Codec<T> : PlainCodec<T> {
  static bool Resolve(const nlohmann::json& j, T& out, ResolveContext& cx) {
    if (!j.is_number()) return cx.Fail("expected a number");
    const double v = j.get<double>();
    if (std::isfinite(v) && std::abs(v) > static_cast<double>(std::numeric_limits<T>::max())) {
      return cx.Fail("number out of range");
    }
    out = static_cast<T>(v);
    return true;
  }
  static bool Write(T value, nlohmann::json& out, const TypeRegistry&) {
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
  }
};

template <>
struct Codec<std::string> : PlainCodec<std::string> {
  static bool Resolve(const nlohmann::json& j, std::string& out, ResolveContext& cx) {
    if (!j.is_string()) return cx.Fail("expected a string");
    out = j.get<std::string>();
    return true;
  }
  static bool Write(const std::string& value, nlohmann::json& out, const TypeRegistry&) {
    out = value;
    return true;
  }
};

// Enums by name, or by one of their declared values.
template <class E>
requires std::is_enum_v<E>
struct Codec<E> : PlainCodec<E> {
  static bool Resolve(const nlohmann::json& j, E& out, ResolveContext& cx) {
    const EnumInfo* info = cx.registry().FindEnum(typeid(E));
    if (!info) return cx.Fail("enum type is not registered");
    for (const auto& [name, value] : info->values) {
      if ((j.is_string() && j.get<std::string>() == name) ||
          (j.is_number_integer() && j.get<long long>() == value)) {
        out = static_cast<E>(value);
        return true;
      }
    }
    if (!j.is_string() && !j.is_number_integer()) {
      return cx.Fail("expected a " + info->name + " name or value");
    }
    return cx.Fail("no " + info->name + " " + j.dump());
  }
  // By name; a value the enum does not declare cannot be written.
  static bool Write(E value, nlohmann::json& out, const TypeRegistry& registry) {
    const EnumInfo* info = registry.FindEnum(typeid(E));
    if (!info) return false;
    for (const auto& [name, v] : info->values) {
      if (v == static_cast<long long>(value)) return out = name, true;
    }
    return false;
  }
};

// [x, y, ...] or {"x": .., "y": .., ...}; missing object members are 0.
bool ResolveFloats(const nlohmann::json& j, const char* const* names, std::size_t count, float* out,
                   const char* expected, ResolveContext& cx);

template <>
struct Codec<Vector2> : PlainCodec<Vector2> {
  static bool Resolve(const nlohmann::json& j, Vector2& out, ResolveContext& cx) {
    static constexpr const char* kNames[] = {"x", "y"};
    float v[2];
    if (!ResolveFloats(j, kNames, 2, v, "a 2D vector", cx)) return false;
    out = {v[0], v[1]};
    return true;
  }
  static bool Write(Vector2 v, nlohmann::json& out, const TypeRegistry&) {
    out = {v.x, v.y};
    return true;
  }
};

template <>
struct Codec<Vector3> : PlainCodec<Vector3> {
  static bool Resolve(const nlohmann::json& j, Vector3& out, ResolveContext& cx) {
    static constexpr const char* kNames[] = {"x", "y", "z"};
    float v[3];
    if (!ResolveFloats(j, kNames, 3, v, "a 3D vector", cx)) return false;
    out = {v[0], v[1], v[2]};
    return true;
  }
  static bool Write(Vector3 v, nlohmann::json& out, const TypeRegistry&) {
    out = {v.x, v.y, v.z};
    return true;
  }
};

template <>
struct Codec<Vector4> : PlainCodec<Vector4> {
  static bool Resolve(const nlohmann::json& j, Vector4& out, ResolveContext& cx) {
    static constexpr const char* kNames[] = {"x", "y", "z", "w"};
    float v[4];
    if (!ResolveFloats(j, kNames, 4, v, "a 4D vector", cx)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
  }
  static bool Write(Vector4 v, nlohmann::json& out, const TypeRegistry&) {
    out = {v.x, v.y, v.z, v.w};
    return true;
  }
};

// [x, y, z, w], {"x":..,"w":..}, or {"euler": [x, y, z]} in degrees.
template <>
struct Codec<Quaternion> : PlainCodec<Quaternion> {
  static bool Resolve(const nlohmann::json& j, Quaternion& out, ResolveContext& cx);
  static bool Write(const Quaternion& value, nlohmann::json& out, const TypeRegistry& registry);
};

// [r, g, b, a], {"r":..}, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color> : PlainCodec<Color> {
  static bool Resolve(const nlohmann::json& j, Color& out, ResolveContext& cx);
  static bool Write(const Color& value, nlohmann::json& out, const TypeRegistry& registry);
};

// A list of keyframes: [time, value], [time, value, inTangent, outTangent] or objects.
template <>
struct Codec<AnimationCurve> : PlainCodec<AnimationCurve> {
  static bool Resolve(const nlohmann::json& j, AnimationCurve& out, ResolveContext& cx);
  static bool Write(const AnimationCurve& value, nlohmann::json& out, const TypeRegistry& registry);
};

template <class T>
struct Codec<std::vector<T>> {
  using Plan = std::vector<typename Codec<T>::Plan>;
  static bool Resolve(const nlohmann::json& j, Plan& out, ResolveContext& cx) {
    if (!j.is_array()) return cx.Fail("expected a list");
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      PathScope scope(cx, i);
      if (!Codec<T>::Resolve(j[i], out[i], cx)) return false;
    }
    return true;
  }
  static void Build(const Plan& plan, std::vector<T>& out, const BuildContext& bx) {
    out.clear();
    out.resize(plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) Codec<T>::Build(plan[i], out[i], bx);
  }
  static bool Write(const std::vector<T>& value, nlohmann::json& out,
                    const TypeRegistry& registry) {
    out = nlohmann::json::array();
    for (const T& item : value) {
      if (!Codec<T>::Write(item, out.emplace_back(), registry)) return false;
    }
    return true;
  }
};

template <class T>
ReferenceTarget ReferenceTargetFor() {
  ReferenceTarget t;
  t.objects = std::is_base_of_v<T, SceneObject>;
  t.components = std::is_base_of_v<Component, T> || std::is_same_v<T, Object>;
  t.assets = std::is_base_of_v<DataAsset, T> || std::is_same_v<T, Object>;
  t.accepts = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
  t.expected = std::is_base_of_v<T, SceneObject> ? "a scene object" : "the field's type";
  return t;
}

template <class T>
requires std::is_base_of_v<Object, T>
struct Codec<Ref<T>> {
  using Plan = ReferencePlan;
  static bool Resolve(const nlohmann::json& j, Plan& out, ResolveContext& cx) {
    static const ReferenceTarget target = ReferenceTargetFor<T>();
    return ResolveReference(j, target, out, cx);
  }
  static void Build(const Plan& plan, Ref<T>& out, const BuildContext& bx) {
    out = Ref<T>(dynamic_cast<T*>(plan.Build(bx)));
  }
  // Null, or an asset by its guid (else its address); objects of a scene have no key here.
  static bool Write(const Ref<T>& value, nlohmann::json& out, const TypeRegistry&) {
    return WriteReference(value.Get(), out);
  }
};

// Raw pointers appear only as arguments of authored calls (built just before the call).
template <class T>
requires std::is_base_of_v<Object, T>
struct Codec<T*> {
  using Plan = ReferencePlan;
  static bool Resolve(const nlohmann::json& j, Plan& out, ResolveContext& cx) {
    return Codec<Ref<T>>::Resolve(j, out, cx);
  }
  static void Build(const Plan& plan, T*& out, const BuildContext& bx) {
    out = dynamic_cast<T*>(plan.Build(bx));
  }
};

// Resolves the members of a registered record or object type against its field table. A
// required reference may not be null, and unless `partial` (an override of some fields) it must
// be there.
bool ResolveFields(const TypeInfo& type, const nlohmann::json& fields,
                   std::vector<FieldSetter>& out, ResolveContext& cx, bool partial = false);
// The same for an instance whose content sets no fields at all: fails on a required field.
bool CheckRequiredFields(const TypeInfo& type, ResolveContext& cx);
// The fields of an instance of `type` as a "fields" object; false if one cannot be written.
bool WriteFields(const TypeInfo& type, const void* self, nlohmann::json& out);

template <class T>
concept Describable = requires(TypeBuilder<T>& b) {
  T::Describe(b);
};

// Nested plain records: an object of the record's registered fields.
template <class T>
requires(Describable<T> && !std::is_base_of_v<Object, T>) struct Codec<T> {
  using Plan = std::vector<FieldSetter>;
  static bool Resolve(const nlohmann::json& j, Plan& out, ResolveContext& cx) {
    const TypeInfo* info = cx.registry().Find(typeid(T));
    if (!info) return cx.Fail("record type is not registered");
    return ResolveFields(*info, j, out, cx);
  }
  static void Build(const Plan& plan, T& out, const BuildContext& bx) {
    for (const auto& set : plan) set(&out, bx);
  }
  static bool Write(const T& value, nlohmann::json& out, const TypeRegistry& registry) {
    const TypeInfo* info = registry.Find(typeid(T));
    return info && WriteFields(*info, &value, out);
  }
};

// One authored call: the target, the method from the target type's table, its arguments.
struct CallPlan {
  ReferencePlan target;
  const TypeInfo* type = nullptr;
  CallBinder bind;
};

bool ResolveCall(const nlohmann::json& j, CallPlan& out, ResolveContext& cx);
// The listener for a call: it does nothing once its target is gone.
std::function<void()> BuildCall(const CallPlan& plan, const BuildContext& bx);

// An event whose listeners are a list of authored calls.
template <>
struct Codec<AuthoredEvent> {
  using Plan = std::vector<CallPlan>;
  static bool Resolve(const nlohmann::json& j, Plan& out, ResolveContext& cx);
  static void Build(const Plan& plan, AuthoredEvent& out, const BuildContext& bx) {
    out.RemoveAllListeners();
    for (const auto& call : plan) out.AddListener(BuildCall(call, bx));
  }
  // Listeners are code once built, so only an event without any can be written.
  static bool Write(const AuthoredEvent& value, nlohmann::json& out, const TypeRegistry&) {
    if (value.listenerCount() != 0) return false;
    out = nlohmann::json::array();
    return true;
  }
};

}  // namespace lumora::engine
