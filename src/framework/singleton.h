#pragma once

#include <mutex>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"
#include "engine/core/world.h"

namespace lumora {

// A component with one instance per world, found or created on first use:
//   class NativeBridge : public Singleton<NativeBridge> { ... };
//   Singleton<NativeBridge>::Instance(world)
// Once any instance of T has been destroyed, Instance returns null for the rest of the run
// (the module is shutting down; nothing may bring a new one back). A derived class that
// overrides OnDestroy must call Singleton<T>::OnDestroy().
template <class T>
class Singleton : public engine::Component {
 public:
  static engine::Ref<T> Instance(engine::World& world) {
    auto& state = world.Global<State>();
    const std::string type = engine::TypeName<T>();
    if (state.applicationIsQuitting) {
      world.log().Warning("[Singleton] Instance '" + type +
                          "' already destroyed on application quit. Won't create again - "
                          "returning null.");
      return {};
    }
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.instance) return state.instance;

    const auto found = world.FindObjectsOfType<T>();
    if (!found.empty()) {
      state.instance = found.front();
      if (found.size() > 1) {
        world.log().Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 "
            "singleton! Reopening the scene might fix it.");
        return state.instance;
      }
      world.log().Info("[Singleton] Using instance already created: " +
                       state.instance->sceneObject().name());
      return state.instance;
    }

    engine::SceneObject& object = world.CreateObject("(singleton) " + type);
    T& created = object.AddComponent<T>();
    state.instance = &created;
    world.DontDestroyOnLoad(object);
    world.log().Info("[Singleton] An instance of " + type + " is needed in the scene, so '" +
                     object.name() + "' was created with DontDestroyOnLoad.");
    return state.instance;
  }

  static bool applicationIsQuitting(engine::World& world) {
    return world.Global<State>().applicationIsQuitting;
  }

  void OnDestroy() override { world().template Global<State>().applicationIsQuitting = true; }

 private:
  struct State {
    engine::Ref<T> instance;
    std::mutex lock;  // makes look-up-or-create atomic should another thread ever call it
    bool applicationIsQuitting = false;
  };
};

}  // namespace lumora
