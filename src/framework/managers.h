#pragma once

#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/framework/trevik_manager.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class AppTracking;
class DataManager;
class Loaders;
class NativeBridgeData;
class StateManager;
class ViewManager;

// The registry on the main scene's registry object: collects the active TrevikManagers below
// it once, wakes them in hierarchy order and steps them every frame in the same order. The
// first registry of a world is `instance`; a second one removes itself.
class Managers : public engine::Component {
 public:
  bool isDuplicate = false;
  bool isDataReady = false;
  std::vector<engine::Ref<TrevikManager>> managers;
  // Caches of the typed accessors below, filled on first use.
  engine::Ref<DataManager> dataManager;
  engine::Ref<ViewManager> viewManager;
  engine::Ref<StateManager> stateManager;
  engine::Ref<lumora::Loaders> loaders;
  // Authored references.
  engine::Ref<NativeBridgeData> nativeBridgeData;
  // The AR capability check (an ARDetectionHelper), authored on the main scene.
  engine::Ref<engine::Component> arDetectionHelper;
  engine::Ref<lumora::AppTracking> appTracking;

  // The world's registry, or null before the first one exists and after it is destroyed.
  static Managers* instance(engine::World& world);
  static bool HasInitialised(engine::World& world) { return instance(world) != nullptr; }

  // The first registered manager whose exact type is T (a subclass does not match).
  template <class T>
  T* GetManager() const {
    for (const auto& m : managers) {
      if (!m) continue;
      const TrevikManager& manager = *m.Get();
      if (typeid(manager) == typeid(T)) return static_cast<T*>(m.Get());
    }
    return nullptr;
  }
  // The same through the world's registry; null when there is none.
  template <class T>
  static T* Get(engine::World& world) {
    Managers* registry = instance(world);
    return registry ? registry->GetManager<T>() : nullptr;
  }

  // The registered managers by type, and the authored references; null while there is no
  // registry (or no such manager).
  static DataManager* Data(engine::World& world);
  static ViewManager* View(engine::World& world);
  static StateManager* AppState(engine::World& world);
  static lumora::Loaders* Loaders(engine::World& world);
  static lumora::AppTracking* AppTracking(engine::World& world);
  static engine::Component* ARDetectionHelper(engine::World& world);

  void Init();

  static void Describe(engine::TypeBuilder<Managers>& t);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct State {
    engine::Ref<Managers> instance;
  };
};

}  // namespace lumora
