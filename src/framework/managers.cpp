#include "src/framework/managers.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace lumora {

Managers* Managers::instance(engine::World& world) { return world.Global<State>().instance.Get(); }

void Managers::Awake() {
  auto& state = world().Global<State>();
  if (!state.instance) {
    state.instance = this;
    world().DontDestroyOnLoad(sceneObject());
    isDataReady = false;
    Init();
    return;
  }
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
  const auto ordered = managers;
  for (const auto& m : ordered) {
    if (m) m->ManagedUpdate();
  }
}

void Managers::OnDestroy() {
  auto& state = world().Global<State>();
  if (state.instance.Get() == this) state.instance.Reset();
}

}  // namespace lumora
