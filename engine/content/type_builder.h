/*
 * Turns member pointers into type-erased closures that read, write and call members of a
 * registered type from JSON. Each value passes through stages: resolve checks the JSON and makes a
 * plan, the returned setter or binder builds real values from that plan under a BuildContext, and
 * the result is stored in, or run on, an instance passed as void*. Register and Record create the
 * TypeInfo, then hand it to T::Describe through a short-lived TypeBuilder. A base has to be
 * registered before a type that calls base() for it.
 */
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/content/field_codec.h"
#include "engine/content/type_registry.h"

namespace lumora::engine {

// One parameter of a method that content may call. Callbacks (std::function parameters)
// cannot be authored: they are passed empty.
template <class D>
struct ArgSlot {
  static constexpr bool authored = true;
  using Plan = typename Codec<D>::Plan;
  using Stored = D;
  static bool Resolve(const nlohmann::json& j, Plan& plan, ResolveContext& cx) {
    return Codec<D>::Resolve(j, plan, cx);
  }
  static Stored Build(const Plan& plan, const BuildContext& bx) {
    // Value-initialised, so a number starts at zero before the codec fills it.
    D value{};
    Codec<D>::Build(plan, value, bx);
    return value;
  }
  static const D& Pass(const Stored& stored) { return stored; }
};

// Object arguments are held as Refs until the call, so a destroyed argument reads as null.
template <class T>
struct ArgSlot<T*> {
  static constexpr bool authored = true;
  using Plan = ReferencePlan;
  using Stored = Ref<T>;
  static bool Resolve(const nlohmann::json& j, Plan& plan, ResolveContext& cx) {
    return Codec<Ref<T>>::Resolve(j, plan, cx);
  }
  static Stored Build(const Plan& plan, const BuildContext& bx) {
    Ref<T> value;
    Codec<Ref<T>>::Build(plan, value, bx);
    return value;
  }
  static T* Pass(const Stored& stored) { return stored.Get(); }
};

template <class S>
struct ArgSlot<std::function<S>> {
  // Takes the parameter out of the authored count, so content lists its arguments as if the
  // callback were not there.
  static constexpr bool authored = false;
  using Plan = std::monostate;
  using Stored = std::monostate;
  // AddMethod returns before reaching this, but its check is a plain if, so the call is still
  // compiled and the function must exist.
  static bool Resolve(const nlohmann::json&, Plan&, ResolveContext&) { return true; }
  static Stored Build(const Plan&, const BuildContext&) { return {}; }
  static std::function<S> Pass(const Stored&) { return {}; }
};

// Matches a bare Ref<U> only. A container of Refs counts as a non-reference field, so required()
// refuses it.
template <class M>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {};

// The builder that a type's Describe function fills:
//   static void Describe(engine::TypeBuilder<TransitionScreen>& t) {
//     t.field("tweenSpeed", &TransitionScreen::tweenSpeed).method("Show", &TransitionScreen::Show);
//   }
template <class T>
class TypeBuilder {
 public:
  // Without a registry the builder can still add fields and methods, but every write closure made
  // by field() or property() reports false and base() throws.
  explicit TypeBuilder(TypeInfo& info, const TypeRegistry* registry = nullptr)
      : info_(info), registry_(registry) {}

  // B is deduced apart from T because the address of an inherited member has the base's type, even
  // when written as &T::member.
  template <class M, class B>
  TypeBuilder& field(std::string name, M B::*member) {
    static_assert(std::is_base_of_v<B, T>, "the field must belong to the type or a base");
    info_.fields.push_back(
        {std::move(name),
         [member](const nlohmann::json& j, ResolveContext& cx) -> FieldSetter {
           typename Codec<M>::Plan plan{};
           if (!Codec<M>::Resolve(j, plan, cx)) return {};
           // The plan moves into the setter, so one resolved value can be applied to several
           // instances without going back to the JSON.
           return [member, plan = std::move(plan)](void* self, const BuildContext& bx) {
             // self must be the exact T pointer that TypeInfo::self gives. An Object* turned
             // straight into void* could point at the wrong address.
             Codec<M>::Build(plan, static_cast<T*>(self)->*member, bx);
           };
         },
         [member, registry = registry_](const void* self, nlohmann::json& out) {
           // The registry pointer is copied into the closure rather than reached through this,
           // because the builder is gone once Describe has returned.
           return registry && Codec<M>::Write(static_cast<const T*>(self)->*member, out, *registry);
         },
         false, IsRef<M>::value});
    return *this;
  }

  // Marks the reference field declared last as one that content must set:
  //   t.field("state", &StateHandlerBase::state).required();
  TypeBuilder& required() {
    // Applies to the last entry in the list, so it must directly follow the field it marks.
    // Calling it after a plain field or on an empty list throws during registration.
    if (info_.fields.empty() || !info_.fields.back().reference) {
      throw std::logic_error("only a reference field of '" + info_.name + "' can be required");
    }
    info_.fields.back().required = true;
    info_.hasRequired = true;
    return *this;
  }

  // A value kept behind a getter and a setter: loading calls the setter, so whatever the
  // setter keeps up to date stays right.
  template <class V, class B, class S, class C>
  TypeBuilder& property(std::string name, V (B::*get)() const, void (C::*set)(S)) {
    static_assert(std::is_base_of_v<B, T> && std::is_base_of_v<C, T>);
    using M = std::decay_t<V>;
    // Compares decayed types: a getter returning const std::string& pairs with a setter taking
    // std::string, while an int getter with a float setter does not compile.
    static_assert(std::is_same_v<M, std::decay_t<S>>, "the getter and setter must agree");
    info_.fields.push_back(
        {std::move(name),
         [set](const nlohmann::json& j, ResolveContext& cx) -> FieldSetter {
           typename Codec<M>::Plan plan{};
           if (!Codec<M>::Resolve(j, plan, cx)) return {};
           return [set, plan = std::move(plan)](void* self, const BuildContext& bx) {
             // Built in a temporary because there is no member to write into; the setter runs
             // once, with the finished value.
             M value{};
             Codec<M>::Build(plan, value, bx);
             (static_cast<T*>(self)->*set)(std::move(value));
           };
         },
         [get, registry = registry_](const void* self, nlohmann::json& out) {
           return registry &&
                  Codec<M>::Write((static_cast<const T*>(self)->*get)(), out, *registry);
         },
         true, IsRef<M>::value});
    return *this;
  }

  // Parameters are decayed for storage, so const std::string& is kept as an owned std::string. The
  // method's return value is dropped.
  template <class R, class B, class... A>
  TypeBuilder& method(std::string name, R (B::*fn)(A...)) {
    static_assert(std::is_base_of_v<B, T>, "the method must belong to the type or a base");
    return AddMethod<std::decay_t<A>...>(std::move(name), [fn](T& self, auto&&... args) {
      (self.*fn)(std::forward<decltype(args)>(args)...);
    });
  }
  // A pointer to a const method is a distinct type that the overload above cannot match.
  template <class R, class B, class... A>
  TypeBuilder& method(std::string name, R (B::*fn)(A...) const) {
    static_assert(std::is_base_of_v<B, T>, "the method must belong to the type or a base");
    return AddMethod<std::decay_t<A>...>(std::move(name), [fn](T& self, auto&&... args) {
      (self.*fn)(std::forward<decltype(args)>(args)...);
    });
  }

  // Takes over the fields and methods of a registered base type.
  template <class B>
  TypeBuilder& base() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo* b = registry_ ? registry_->Find(typeid(B)) : nullptr;
    // The base's entries are copied now, so the base must already be described; fields added to it
    // later would not appear here.
    if (!b) throw std::logic_error("base of '" + info_.name + "' is not registered yet");
    // Goes through T* to reach B, since with multiple inheritance the B part may lie at another
    // address than the T object. The base's closures cast self back to B and rely on this.
    auto up = [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); };
    // Copies are appended after what is already declared, and FindField returns the first match.
    // If T declares "speed" before calling base(), its own entry hides the base's "speed";
    // declared after, the base's entry is found.
    for (const FieldInfo& f : b->fields) {
      info_.fields.push_back(
          {f.name,
           [resolve = f.resolve, up](const nlohmann::json& j, ResolveContext& cx) -> FieldSetter {
             FieldSetter inner = resolve(j, cx);
             if (!inner) return {};
             return [inner = std::move(inner), up](void* self, const BuildContext& bx) {
               inner(up(self), bx);
             };
           },
           [write = f.write](const void* self, nlohmann::json& out) {
             return write && write(static_cast<const B*>(static_cast<const T*>(self)), out);
           },
           f.viaSetter, f.reference, f.required});
    }
    info_.hasRequired = info_.hasRequired || b->hasRequired;
    for (const MethodInfo& m : b->methods) {
      MethodInfo copy{m.name, {}, {}};
      copy.resolve = [resolve = m.resolve, up](const nlohmann::json& args,
                                               ResolveContext& cx) -> CallBinder {
        CallBinder inner = resolve(args, cx);
        if (!inner) return {};
        return [inner = std::move(inner), up](const BuildContext& bx) -> BoundCall {
          // inner(bx) runs once, when the call is bound. Later runs only adjust the instance
          // pointer.
          return [call = inner(bx), up](void* self) { call(up(self)); };
        };
      };
      // Wrapping an empty function would give a non-empty one, so the method would look reachable
      // by message and throw when called.
      if (m.message) {
        copy.message = [message = m.message, up](void* self, std::string_view text) {
          message(up(self), text);
        };
      }
      info_.methods.push_back(std::move(copy));
    }
    return *this;
  }

 private:
  // Nests three closures: resolve checks the arguments, the binder builds them, and the bound call
  // runs the method. D holds the decayed parameter types in declaration order.
  template <class... D, class Invoke>
  TypeBuilder& AddMethod(std::string name, Invoke invoke) {
    MethodInfo m{std::move(name), {}, {}};
    m.resolve = [invoke](const nlohmann::json& args, ResolveContext& cx) -> CallBinder {
      // For (std::string, std::function<void()>, int) this gives 1 + 0 + 1 = 2. The leading zero
      // makes the sum valid for a method without parameters.
      constexpr std::size_t kAuthored = (std::size_t{0} + ... + (ArgSlot<D>::authored ? 1 : 0));
      if (!args.is_array() || args.size() != kAuthored) {
        return cx.Fail("expected " + std::to_string(kAuthored) + " argument(s)"), CallBinder{};
      }
      std::tuple<typename ArgSlot<D>::Plan...> plans;
      bool ok = true;
      std::size_t next = 0;
      // A fold over the comma operator runs left to right, which keeps next in step with the
      // parameters.
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
              using Slot = ArgSlot<std::tuple_element_t<I, std::tuple<D...>>>;
              // After one failure the remaining arguments are not resolved.
              if (!ok || !Slot::authored) return;
              PathScope scope(cx, next);
              ok = Slot::Resolve(args[next++], std::get<I>(plans), cx);
            }(),
            ...);
      }
      (std::index_sequence_for<D...>{});
      if (!ok) return {};
      return [invoke, plans](const BuildContext& bx) -> BoundCall {
        // The Build calls are constructor arguments, whose order is not fixed, so no argument's
        // Build may depend on another's.
        auto values = [&]<std::size_t... I>(std::index_sequence<I...>) {
          return std::tuple<typename ArgSlot<D>::Stored...>(
              ArgSlot<D>::Build(std::get<I>(plans), bx)...);
        }
        (std::index_sequence_for<D...>{});
        // The values live in the closure and are passed as const, so a bound call can run
        // repeatedly with the same arguments. A method taking a non-const reference therefore does
        // not compile.
        return [invoke, values](void* self) {
          [&]<std::size_t... I>(std::index_sequence<I...>) {
            invoke(*static_cast<T*>(self), ArgSlot<D>::Pass(std::get<I>(values))...);
          }
          (std::index_sequence_for<D...>{});
        };
      };
    };
    // Counts all parameters, callbacks included: a method taking a string and a callback gets no
    // message handler. With no parameters the text is ignored.
    if constexpr (sizeof...(D) == 0) {
      m.message = [invoke](void* self, std::string_view) { invoke(*static_cast<T*>(self)); };
    } else if constexpr (sizeof...(D) == 1 && (std::is_same_v<D, std::string> && ...)) {
      m.message = [invoke](void* self, std::string_view text) {
        invoke(*static_cast<T*>(self), std::string(text));
      };
    }
    info_.methods.push_back(std::move(m));
    return *this;
  }

  TypeInfo& info_;
  const TypeRegistry* registry_;
};

// Add throws if the name or type is taken. The self conversion has to be set for T because the
// field and method closures cast their void* back to T.
template <class T>
void TypeRegistry::Register(std::string name) {
  static_assert(std::is_base_of_v<Component, T> || std::is_base_of_v<DataAsset, T>,
                "only components and data assets are registered by name");
  TypeInfo& info = Add(std::move(name), typeid(T),
                       std::is_base_of_v<Component, T> ? TypeKind::Component : TypeKind::Asset);
  info.self = [](Object* o) -> void* { return static_cast<T*>(o); };
  info.isInstance = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
  // An abstract type gets no factory or prototype, yet it can still be the target of Accepts,
  // which needs only isInstance on that side.
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info.factory = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
    // Constructs a real T during registration, outside any world or object, so T's constructor
    // must not use them.
    info.prototype = info.factory();
  }
  if constexpr (Describable<T>) {
    TypeBuilder<T> builder(info, this);
    T::Describe(builder);
  }
}

// Records get no factory, self or isInstance, so Accepts is false whichever side they are on.
template <class T>
void TypeRegistry::Record(std::string name) {
  TypeInfo& info = Add(std::move(name), typeid(T), TypeKind::Record);
  TypeBuilder<T> builder(info, this);
  T::Describe(builder);
}

}  // namespace lumora::engine
