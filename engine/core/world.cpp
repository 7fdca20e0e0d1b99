#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/asset_database.h"

namespace lumora::engine {

// ---- code-built scenes -------------------------------------------------------------------

bool CodeSceneProvider::Contains(std::string_view path) const {
  return builders_.count(std::string(path)) > 0;
}

bool CodeSceneProvider::Build(std::string_view path, Scene& scene, std::string& error) {
  auto it = builders_.find(std::string(path));
  if (it == builders_.end()) {
    error = "no scene at '" + std::string(path) + "'";
    return false;
  }
  it->second(scene);
  return true;
}

// ---- construction ------------------------------------------------------------------------

World::World(std::shared_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_shared<SteadyClock>()),
      routines_(*this),
      invokes_(*this),
      assets_(std::make_unique<AssetDatabase>(*this)),
      codeScenes_(std::make_shared<CodeSceneProvider>()) {
  startRealtime_ = lastRealtime_ = clock_->Now();
  providers_.push_back(codeScenes_);
}

World::~World() {
  tearingDown_ = true;
  for (const auto& scene : scenes_) scene->removing_ = true;
  // Objects go first (their OnDestroy may still use assets and globals), then assets, then
  // the per-world globals in reverse order of creation. A hook may create objects or scenes
  // meanwhile, so the scenes are looked at afresh after every root.
  for (;;) {
    auto it = std::find_if(scenes_.rbegin(), scenes_.rend(),
                           [](const auto& scene) { return !scene->roots_.empty(); });
    if (it == scenes_.rend()) break;
    DestroyNow(*(*it)->roots_.back());
  }
  scenes_.clear();
  assets_->UnloadAll();
  for (auto it = globalOrder_.rbegin(); it != globalOrder_.rend(); ++it) globals_.erase(*it);
}

// ---- frame -------------------------------------------------------------------------------

void World::Frame() {
  AdvanceClock();              // 1
  RunHooks(FrameStage::Poll);  // 2
  RunSceneOperations();
  RunFixedSteps();                          // 3
  RunHooks(FrameStage::FixedStepsDone);     // 3, after the steps
  for (Component* c : FrameComponents()) {  // 4
    if (!c->started_ && c->enableCalled_ && !c->destroyPending_) {
      c->started_ = true;
      c->Start();
    }
  }
  for (Component* c : FrameComponents()) {  // 5
    if (c->started_ && c->enableCalled_ && !c->destroyPending_) c->Update();
  }
  invokes_.RunDue();  // 6
  routines_.ResumeFramePass();
  RunHooks(FrameStage::Tweens);             // 7
  RunHooks(FrameStage::Animation);          // 7, then animators
  for (Component* c : FrameComponents()) {  // 8
    if (c->started_ && c->enableCalled_ && !c->destroyPending_) c->LateUpdate();
  }
  RunHooks(FrameStage::Render);      // 9
  routines_.ResumeEndOfFramePass();  // 10
  ProcessDestroys();                 // 11
}

void World::AdvanceClock() {
  const double now = clock_->Now();
  const double realDelta = std::max(0.0, now - lastRealtime_);
  lastRealtime_ = now;
  const float unscaled = static_cast<float>(std::min<double>(realDelta, time_.maximumDeltaTime));
  time_.frameCount += 1;
  time_.realtimeSinceStartup = now - startRealtime_;
  time_.unscaledDeltaTime = unscaled;
  time_.unscaledTime += unscaled;
  time_.deltaTime = unscaled * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.smoothDeltaTime = time_.frameCount == 1
                              ? time_.deltaTime
                              : time_.smoothDeltaTime * 0.8f + time_.deltaTime * 0.2f;
}

void World::RunFixedSteps() {
  if (time_.fixedDeltaTime <= 0.0f) return;
  fixedAccumulator_ += time_.deltaTime;
  const float frameDelta = time_.deltaTime;
  // A slow frame catches up, but never by more steps than the longest frame allows.
  int budget = static_cast<int>(time_.maximumDeltaTime / time_.fixedDeltaTime) + 1;
  while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime && budget-- > 0) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedTimeStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    for (Component* c : FrameComponents()) {
      if (c->started_ && c->enableCalled_ && !c->destroyPending_) c->FixedUpdate();
    }
    RunHooks(FrameStage::FixedStep);
    time_.inFixedTimeStep = false;
    time_.deltaTime = frameDelta;
  }
  if (budget < 0) fixedAccumulator_ = 0.0;
}

const std::vector<Component*>& World::FrameComponents() {
  if (frameListVersion_ != structureVersion_) {
    frameComponents_.clear();
    VisitAllObjects(false, [&](const SceneObject& o) {
      for (const auto& c : o.components_) frameComponents_.push_back(c.get());
      return true;
    });
    frameListVersion_ = structureVersion_;
  }
  // Passes iterate this list while hooks may change the tree: that is safe because the list is
  // only rebuilt at the start of a pass and components are never freed before step 11 (or
  // before any pass, in step 2). Components added mid-pass wait for the next pass; removed or
  // deactivated ones are skipped by their flags.
  return frameComponents_;
}

World::HookId World::AddFrameHook(FrameStage stage, std::function<void()> hook) {
  const HookId id = nextHookId_++;
  hooks_.push_back({id, stage, std::move(hook)});
  return id;
}

void World::RemoveFrameHook(HookId id) {
  for (auto& h : hooks_) {
    if (h.id == id) h.removed = true;
  }
}

void World::RunHooks(FrameStage stage) {
  const std::size_t count = hooks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (hooks_[i].stage != stage || hooks_[i].removed) continue;
    auto fn = hooks_[i].fn;  // a hook may add hooks
    fn();
  }
  std::erase_if(hooks_, [](const Hook& h) { return h.removed; });
}

// ---- lifecycle ---------------------------------------------------------------------------

void World::ActivateComponent(Component& c) {
  if (c.destroyPending_ || !c.object_->activeInHierarchy_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  if (c.enabled_ && !c.enableCalled_ && !c.destroyPending_ && c.object_->activeInHierarchy_) {
    c.enableCalled_ = true;
    c.OnEnable();
  }
}

void World::DeactivateComponent(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  c.OnDisable();
}

void World::ActivateTree(SceneObject& object) {
  std::vector<SceneObject*> activated;
  object.activeInHierarchy_ = true;
  activated.push_back(&object);
  for (std::size_t i = 0; i < activated.size(); ++i) {
    for (const auto& child : activated[i]->children_) {
      if (child->activeSelf_) {
        child->activeInHierarchy_ = true;
        activated.push_back(child.get());
      }
    }
  }
  // Flags first, so a hook sees the whole subtree active; then the hooks in pre-order.
  std::vector<SceneObject*> order;
  object.VisitPreOrder(false, [&](const SceneObject& o) {
    order.push_back(const_cast<SceneObject*>(&o));
    return true;
  });
  OnStructureChanged();
  for (SceneObject* o : order) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      if (!o->activeInHierarchy_) break;
      ActivateComponent(*o->components_[i]);
    }
  }
}

void World::DeactivateTree(SceneObject& object) {
  std::vector<SceneObject*> order;
  object.VisitPreOrder(false, [&](const SceneObject& o) {
    order.push_back(const_cast<SceneObject*>(&o));
    return true;
  });
  for (SceneObject* o : order) o->activeInHierarchy_ = false;
  OnStructureChanged();
  for (SceneObject* o : order) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      // A hook that activated the object again has the last word.
      if (o->activeInHierarchy_) break;
      Component& c = *o->components_[i];
      // Stopped first, so that routines an OnDisable starts on a reactivated object stay.
      routines_.StopAll(&c);
      DeactivateComponent(c);
    }
  }
}

// ---- destruction -------------------------------------------------------------------------

void World::Destroy(SceneObject& object) {
  if (!object.IsAlive() || object.destroyRequested_) return;
  object.destroyRequested_ = true;
  InheritDestroyState(object);
  destroyQueue_.emplace_back(&object);
}

void World::Destroy(Component& component) {
  if (!component.IsAlive() || component.destroyRequested_) return;
  component.destroyRequested_ = true;
  component.destroyPending_ = true;
  componentDestroyQueue_.emplace_back(&component);
}

// Destroy state flows down the tree: an object is pending when it or an ancestor was asked to
// be destroyed, and committed once an ancestor's OnDestroy phase has begun.
void World::ApplyDestroyState(SceneObject& o, bool pending, bool destroying) {
  o.destroying_ = o.destroying_ || destroying;
  o.destroyPending_ = o.destroyRequested_ || pending || o.destroying_;
  for (const auto& c : o.components_) {
    c->destroyPending_ = c->destroyRequested_ || o.destroyPending_;
  }
  for (const auto& child : o.children_) {
    ApplyDestroyState(*child, o.destroyPending_, o.destroying_);
  }
}

void World::InheritDestroyState(SceneObject& object) {
  const SceneObject* parent = object.parent_;
  ApplyDestroyState(object, parent ? parent->destroyPending_ : object.scene_->removing_,
                    parent && parent->destroying_);
}

void World::SettleAfterMove(SceneObject& object, bool wasPending) {
  InheritDestroyState(object);
  const SceneObject* parent = object.parent_;
  const bool shouldBeActive =
      object.activeSelf_ && (parent ? parent->activeInHierarchy_ : object.scene_->isLoaded());
  if (shouldBeActive != object.activeInHierarchy_) {
    if (shouldBeActive) {
      ActivateTree(object);
    } else {
      DeactivateTree(object);
    }
  } else if (wasPending && !object.destroyPending_ && object.activeInHierarchy_) {
    // Saved from a pending destroy: components added meanwhile wake now.
    ActivateTree(object);
  }
}

void World::ProcessDestroys() {
  // Hooks run while destroying may destroy more, or finish unloads; loop until quiet.
  for (int round = 0; round < 64; ++round) {
    const bool unloadsDue = std::any_of(pendingUnloads_.begin(), pendingUnloads_.end(),
                                        [](const PendingUnload& u) { return !u.removed; });
    if (destroyQueue_.empty() && componentDestroyQueue_.empty() && !unloadsDue) break;
    auto components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& ref : components) {
      if (Component* c = ref.Get()) DestroyComponentNow(*c);
    }
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : objects) {
      if (SceneObject* o = ref.Get()) DestroyNow(*o);
    }
    for (std::size_t i = 0; i < pendingUnloads_.size(); ++i) {
      if (pendingUnloads_[i].removed) continue;
      pendingUnloads_[i].removed = true;
      if (Scene* s = pendingUnloads_[i].scene.Get()) RemoveScene(*s);
    }
  }
}

void World::TearDownComponent(Component& c) {
  c.destroyPending_ = true;
  routines_.StopAll(&c);
  DeactivateComponent(c);
  if (c.awoken_) c.OnDestroy();
  routines_.StopAll(&c);
  invokes_.Cancel(&c);
  auto removers = std::move(c.removers_);
  for (auto& remove : removers) remove();
  c.MarkDead();
}

namespace {

// The subtree as it is now, children before their parent.
std::vector<SceneObject*> PostOrder(SceneObject& top) {
  std::vector<SceneObject*> out;
  std::vector<std::pair<SceneObject*, std::size_t>> stack{{&top, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next < node->childCount()) {
      SceneObject* child = node->GetChild(next++);
      stack.push_back({child, 0});
    } else {
      out.push_back(node);
      stack.pop_back();
    }
  }
  return out;
}

}  // namespace

void World::DestroyNow(SceneObject& object) {
  // The subtree is "busy" from here on. Two phases, children first in each:
  //  1. OnDisable everywhere. An object moved out meanwhile is saved whole; one moved or
  //     created in joins (a move in deactivates it; a new child never wakes).
  //  2. OnDestroy everywhere. Nothing can leave any more, and objects that arrive are picked
  //     up by the next round until none is left.
  // Memory goes only when the root is detached, after every hook has run. Every change a hook
  // makes to the tree bumps the structure version, so while it stays put the walk is reused.
  if (!object.destroyPending_) InheritDestroyState(object);  // a root of a scene being removed
  std::vector<SceneObject*> order = PostOrder(object);
  for (SceneObject* o : order) o->activeInHierarchy_ = false;
  OnStructureChanged();
  const std::uint64_t walked = structureVersion_;
  for (SceneObject* o : order) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      const bool left = structureVersion_ != walked && o != &object && !o->IsChildOf(object);
      if (left || !o->destroyPending_) break;  // saved
      Component& c = *o->components_[i];
      routines_.StopAll(&c);
      DeactivateComponent(c);
    }
  }
  if (!object.destroyPending_) return;  // a root that left its dying scene

  object.destroying_ = true;
  InheritDestroyState(object);
  if (structureVersion_ != walked) order = PostOrder(object);
  for (;;) {
    const std::uint64_t before = structureVersion_;
    for (SceneObject* o : order) {
      if (!o->IsAlive()) continue;
      o->activeInHierarchy_ = false;
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        if (c.IsAlive()) TearDownComponent(c);
      }
      o->MarkDead();
    }
    if (structureVersion_ == before) break;
    order = PostOrder(object);
  }
  OnStructureChanged();
  routines_.EndDeadFrames();
  std::unique_ptr<SceneObject> dying = object.Detach();
}

void World::DestroyComponentNow(Component& component) {
  TearDownComponent(component);
  auto& list = component.object_->components_;
  auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
  if (it != list.end()) {
    std::unique_ptr<Component> dying = std::move(*it);
    list.erase(it);
  }
  OnStructureChanged();
  routines_.EndDeadFrames();
}

void World::DontDestroyOnLoad(SceneObject& object) {
  SceneObject& root = object.root();
  Scene& target = persistentScene();
  if (root.scene_ == &target) return;
  if (root.destroyRequested_ || root.destroying_) {
    log_.Error("DontDestroyOnLoad: '" + root.name() + "' is being destroyed");
    return;
  }
  const bool wasPending = root.destroyPending_;
  std::unique_ptr<SceneObject> owned = root.Detach();
  target.roots_.push_back(std::move(owned));
  root.SetSceneRecursive(&target);
  OnStructureChanged();
  SettleAfterMove(root, wasPending);  // leaving a scene that is being removed saves it
}

// ---- objects -----------------------------------------------------------------------------

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
  if (parent) return parent->scene().CreateObject(std::move(name), parent);
  if (!activeScene_) CreateScene("Untitled");
  return activeScene_->CreateObject(std::move(name));
}

SceneObject* World::FindObject(std::string_view name, bool includeInactive) const {
  SceneObject* found = nullptr;
  VisitAllObjects(includeInactive, [&](const SceneObject& o) {
    if (o.name() == name && !o.isDestroyPending()) found = const_cast<SceneObject*>(&o);
    return found == nullptr;
  });
  return found;
}

bool World::SendMessage(std::string_view objectName, std::string_view method,
                        std::string_view text) {
  SceneObject* object = FindObject(objectName);
  if (!object) {
    log_.Error("SendMessage " + std::string(method) + ": no active object named '" +
               std::string(objectName) + "'");
    return false;
  }
  if (!messageHandler_ || !messageHandler_(*object, method, text)) {
    log_.Error("SendMessage " + std::string(method) + " has no receiver!");
    return false;
  }
  return true;
}

// ---- scenes ------------------------------------------------------------------------------

Scene& World::NewScene(std::string name, std::string path, bool persistent) {
  scenes_.push_back(std::make_unique<Scene>(*this, std::move(name), std::move(path),
                                            nextSceneHandle_++, persistent));
  scenes_.back()->removing_ = tearingDown_;  // a scene made while the world closes dies too
  OnStructureChanged();
  return *scenes_.back();
}

Scene& World::CreateScene(std::string name, std::string path) {
  Scene& scene = NewScene(std::move(name), std::move(path), false);
  scene.loaded_ = true;
  if (!activeScene_) activeScene_ = &scene;
  return scene;
}

Scene& World::persistentScene() {
  if (!persistent_) {
    persistent_ = &NewScene("DontDestroyOnLoad", {}, true);
    persistent_->loaded_ = true;
  }
  return *persistent_;
}

std::size_t World::sceneCount() const {
  return static_cast<std::size_t>(std::count_if(
      scenes_.begin(), scenes_.end(), [](const auto& s) { return s->loaded_ && !s->persistent_; }));
}

Scene* World::GetSceneAt(std::size_t index) const {
  for (const auto& s : scenes_) {
    if (!s->loaded_ || s->persistent_) continue;
    if (index-- == 0) return s.get();
  }
  return nullptr;
}

Scene* World::GetSceneByName(std::string_view name) const {
  for (const auto& s : scenes_) {
    if (s->loaded_ && !s->persistent_ && s->name() == name) return s.get();
  }
  return nullptr;
}

Scene* World::GetSceneByPath(std::string_view path) const {
  for (const auto& s : scenes_) {
    if (s->loaded_ && !s->persistent_ && s->path() == path) return s.get();
  }
  return nullptr;
}

bool World::IsSceneLoaded(std::string_view path) const { return GetSceneByPath(path) != nullptr; }

void World::SetActiveScene(Scene& scene) {
  if (scene.loaded_ && !scene.persistent_) activeScene_ = &scene;
}

std::vector<Scene*> World::loadedScenes() const {
  std::vector<Scene*> out;
  out.reserve(scenes_.size());
  for (const auto& s : scenes_) {
    if (s->loaded_) out.push_back(s.get());
  }
  return out;
}

void World::AddSceneProvider(std::shared_ptr<SceneProvider> provider) {
  providers_.push_back(std::move(provider));
}

void World::RemoveSceneProvider(const SceneProvider* provider) {
  std::erase_if(providers_, [provider](const auto& p) { return p.get() == provider; });
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(std::string path, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  pendingLoads_.push_back({std::move(path), mode, op, time_.frameCount});
  return op;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(Scene& scene) {
  auto op = std::make_shared<AsyncOperation>();
  if (scene.persistent_ || !scene.loaded_) {
    op->Fail("scene '" + scene.name() + "' cannot be unloaded");
    return op;
  }
  scene.unloading_ = true;
  pendingUnloads_.push_back({Ref<Scene>(scene), op});
  return op;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(std::string_view path) {
  if (Scene* scene = GetSceneByPath(path)) return UnloadSceneAsync(*scene);
  auto op = std::make_shared<AsyncOperation>();
  op->Fail("no loaded scene at '" + std::string(path) + "'");
  return op;
}

void World::RemoveScene(Scene& scene) {
  // A root that leaves the scene meanwhile (moved under another scene's object, or into the
  // persistent scene) before its OnDestroy phase is saved.
  scene.removing_ = true;
  while (!scene.roots_.empty()) DestroyNow(*scene.roots_.back());
  scene.loaded_ = false;
  scene.MarkDead();
  if (activeScene_ == &scene) {
    activeScene_ = nullptr;
    for (const auto& s : scenes_) {
      if (s.get() != &scene && s->loaded_ && !s->persistent_) {
        activeScene_ = s.get();
        break;
      }
    }
  }
  auto it = std::find_if(scenes_.begin(), scenes_.end(),
                         [&](const auto& s) { return s.get() == &scene; });
  std::unique_ptr<Scene> dying = std::move(*it);
  scenes_.erase(it);
  OnStructureChanged();
}

void World::RunSceneOperations() {
  // Unloads requested in an earlier frame have had their objects destroyed at that frame's
  // end; report them now.
  std::vector<std::shared_ptr<AsyncOperation>> finished;
  std::erase_if(pendingUnloads_, [&](PendingUnload& u) {
    if (u.removed) finished.push_back(u.op);
    return u.removed;
  });
  for (auto& op : finished) op->Complete();

  std::vector<PendingLoad> due;
  for (auto it = pendingLoads_.begin(); it != pendingLoads_.end();) {
    if (it->requestedFrame < time_.frameCount) {
      due.push_back(std::move(*it));
      it = pendingLoads_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& load : due) LoadNow(load);
}

bool World::LoadNow(PendingLoad& load) {
  SceneProvider* provider = nullptr;
  for (auto it = providers_.rbegin(); it != providers_.rend(); ++it) {
    if ((*it)->Contains(load.path)) {
      provider = it->get();
      break;
    }
  }
  if (!provider) {
    log_.Error("Scene '" + load.path + "' couldn't be loaded: no scene has this path");
    load.op->Fail("no scene at '" + load.path + "'");
    return false;
  }
  std::string name = load.path;
  if (auto slash = name.find_last_of('/'); slash != std::string::npos)
    name = name.substr(slash + 1);
  if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);

  Scene& scene = NewScene(name, load.path, false);
  std::string error;
  if (!provider->Build(load.path, scene, error)) {
    // Nothing of a failed build was ever awake: drop it without hooks.
    scene.roots_.clear();
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const auto& s) { return s.get() == &scene; });
    scenes_.erase(it);
    OnStructureChanged();
    log_.Error("Scene '" + load.path + "' couldn't be loaded: " + error);
    load.op->Fail(error);
    return false;
  }
  if (load.mode == LoadSceneMode::Single) {
    std::vector<Scene*> others;
    for (const auto& s : scenes_) {
      if (s.get() != &scene && !s->persistent_) others.push_back(s.get());
    }
    for (Scene* s : others) RemoveScene(*s);
    activeScene_ = nullptr;
  }
  scene.loaded_ = true;
  if (!activeScene_) activeScene_ = &scene;
  for (SceneObject* root : scene.GetRootObjects()) {
    if (root->activeSelf_ && root->IsAlive()) ActivateTree(*root);
  }
  load.op->Complete();
  return true;
}

}  // namespace lumora::engine
