/*
 * Keeps one registry per world and drives the managers below it. Awake claims the world's instance
 * slot and calls Init, which collects the managers and wakes them; Update then steps the same
 * list. The typed accessors find the registry through that slot, and Cached searches the list once
 * per manager type and keeps the result. A second registry marks itself as a duplicate and leaves
 * the slot alone.
 */
#include "src/framework/managers.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/app/native_bridge_data.h"
#include "src/app/state_manager.h"
#include "src/data/data_manager.h"
#include "src/framework/view_manager.h"
#include "src/loading/loaders.h"
#include "src/tracking/app_tracking.h"

namespace lumora {

namespace {

// The registry's cached manager of type T, looked up on first use.
template <class T>
T* Cached(engine::World& world, engine::Ref<T> Managers::*cache) {
  Managers* registry = Managers::instance(world);
  if (!registry) return nullptr;
  engine::Ref<T>& slot = registry->*cache;
  // A failed search is not remembered: asking before Init has filled the list gives null, and a
  // later call searches again.
  if (!slot) slot = registry->GetManager<T>();
  return slot.Get();
}

}  // namespace

DataManager* Managers::Data(engine::World& world) { return Cached(world, &Managers::dataManager); }
ViewManager* Managers::View(engine::World& world) { return Cached(world, &Managers::viewManager); }
StateManager* Managers::AppState(engine::World& world) {
  return Cached(world, &Managers::stateManager);
}
Loaders* Managers::Loaders(engine::World& world) { return Cached(world, &Managers::loaders); }

AppTracking* Managers::AppTracking(engine::World& world) {
  Managers* registry = instance(world);
  return registry ? registry->appTracking.Get() : nullptr;
}

engine::Component* Managers::ARDetectionHelper(engine::World& world) {
  Managers* registry = instance(world);
  return registry ? registry->arDetectionHelper.Get() : nullptr;
}

// The slot belongs to the world and is not a static, so separate worlds do not share a registry.
Managers* Managers::instance(engine::World& world) { return world.Global<State>().instance.Get(); }

void Managers::Awake() {
  auto& state = world().Global<State>();
  if (!state.instance) {
    // Claimed before Init, so that a manager's ManagedAwake can already reach the registry through
    // the static accessors.
    state.instance = this;
    world().DontDestroyOnLoad(sceneObject());
    // Init returns at once while this flag is set, so it is cleared first.
    isDataReady = false;
    Init();
    return;
  }
  // Makes Init and Update return early if either is still called on this copy.
  isDuplicate = true;
  world().Destroy(sceneObject());
  sceneObject().SetActive(false);
}

void Managers::Init() {
  if (isDuplicate || isDataReady) return;
  managers.clear();
  for (TrevikManager* m : sceneObject().GetComponentsInChildren<TrevikManager>(false)) {
    managers.emplace_back(m);
  }
  // Copy: a manager's set-up may touch the registry.
  const auto ordered = managers;
  for (const auto& m : ordered) {
    if (m) m->ManagedAwake();
  }
}

void Managers::Update() {
  if (isDuplicate || managers.empty()) return;
  // This pass walks its own copy, so a change made to the list during a step takes effect on the
  // next frame.
  const auto ordered = managers;
  for (const auto& m : ordered) {
    if (m) m->ManagedUpdate();
  }
}

void Managers::OnDestroy() {
  auto& state = world().Global<State>();
  // A duplicate comes through here as well when it is destroyed, and must not clear the registry
  // still in use.
  if (state.instance.Get() == this) state.instance.Reset();
}

void Managers::Describe(engine::TypeBuilder<Managers>& t) {
  t.field("nativeBridgeData", &Managers::nativeBridgeData)
      .field("arDetectionHelper", &Managers::arDetectionHelper)
      .field("appTracking", &Managers::appTracking);
}

}  // namespace lumora
