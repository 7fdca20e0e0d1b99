#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/invoke_scheduler.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace lumora::engine {

class AssetDatabase;

// Points of the frame at which engine subsystems and platform services hook in.
enum class FrameStage {
  Poll,       // step 2: input, host messages, finished requests
  FixedStep,  // step 3: after each fixed step's FixedUpdate (trigger events)
  Tweens,     // step 7
  Animation,  // after the tweens, before LateUpdate: animators
  Render,     // step 9
  // step 3: once after the frame's fixed steps, also when there were none (interpolation)
  FixedStepsDone,
};

enum class LoadSceneMode { Single, Additive };

// Builds scenes by path. Building fills a scene that is not active yet; on failure the world
// discards everything built and fails the load with the error.
class SceneProvider {
 public:
  virtual ~SceneProvider() = default;
  virtual bool Contains(std::string_view path) const = 0;
  virtual bool Build(std::string_view path, Scene& scene, std::string& error) = 0;
};

// Scenes built by code, registered by path.
class CodeSceneProvider final : public SceneProvider {
 public:
  using Builder = std::function<void(Scene&)>;
  void Register(std::string path, Builder builder) {
    builders_[std::move(path)] = std::move(builder);
  }
  bool Contains(std::string_view path) const override;
  bool Build(std::string_view path, Scene& scene, std::string& error) override;

 private:
  std::unordered_map<std::string, Builder> builders_;
};

// One running instance of the runtime: scenes, objects, time, routines, assets and the state
// that would otherwise be process-wide. Closing the module means destroying its World.
//
// A frame (Frame()):
//   1 advance the clock          2 poll (hooks, scene operations)   3 fixed steps
//   4 Start                      5 Update                           6 invokes, routines
//   7 tweens (hooks)             8 LateUpdate                       9 render (hooks)
//  10 end-of-frame routines     11 deferred destroys, scene unloads
class World {
 public:
  explicit World(std::shared_ptr<Clock> clock = nullptr);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void Frame();

  const Time& time() const { return time_; }
  void SetTimeScale(float scale) { time_.timeScale = scale < 0.0f ? 0.0f : scale; }
  void SetFixedDeltaTime(float seconds) { time_.fixedDeltaTime = seconds; }
  void SetMaximumDeltaTime(float seconds) { time_.maximumDeltaTime = seconds; }

  Log& log() { return log_; }
  RoutineScheduler& routines() { return routines_; }
  InvokeScheduler& invokes() { return invokes_; }
  AssetDatabase& assets() { return *assets_; }

  // Per-world state that the app treats as global (static events, singletons' instances).
  // Created on first use: with a World& constructor if T has one, else default-constructed.
  template <class T>
  T& Global() {
    auto it = globals_.find(std::type_index(typeid(T)));
    if (it == globals_.end()) {
      std::unique_ptr<GlobalBase> holder;
      if constexpr (std::is_constructible_v<T, World&>) {
        holder = std::make_unique<GlobalHolder<T>>(*this);
      } else {
        holder = std::make_unique<GlobalHolder<T>>();
      }
      globalOrder_.push_back(std::type_index(typeid(T)));
      it = globals_.emplace(std::type_index(typeid(T)), std::move(holder)).first;
    }
    return static_cast<GlobalHolder<T>*>(it->second.get())->value;
  }

  using HookId = std::uint64_t;
  HookId AddFrameHook(FrameStage stage, std::function<void()> hook);
  void RemoveFrameHook(HookId id);

  // ---- scenes
  // A new, empty, loaded scene (code-built, additive). It becomes the active scene if there
  // is none.
  Scene& CreateScene(std::string name, std::string path = {});
  // Scenes that count: loaded and not the persistent one.
  std::size_t sceneCount() const;
  Scene* GetSceneAt(std::size_t index) const;
  Scene* GetSceneByName(std::string_view name) const;
  Scene* GetSceneByPath(std::string_view path) const;
  bool IsSceneLoaded(std::string_view path) const;
  Scene* activeScene() const { return activeScene_; }
  void SetActiveScene(Scene& scene);
  Scene& persistentScene();
  // Every scene the frame visits (including the persistent one), in load order.
  std::vector<Scene*> loadedScenes() const;

  void AddSceneProvider(std::shared_ptr<SceneProvider> provider);
  void RemoveSceneProvider(const SceneProvider* provider);
  CodeSceneProvider& codeScenes() { return *codeScenes_; }
  // Builds and activates the scene at `path` in the next frame's poll step (Single unloads
  // the other scenes first). Fails when no provider has the path or the build fails.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string path,
                                                 LoadSceneMode mode = LoadSceneMode::Additive);
  // The scene's objects are destroyed at the end of this frame; the operation completes in
  // the next frame's poll step.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view path);

  // ---- objects
  // A new root object in the active scene (created if there is none), or a child of parent.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Deferred to the end of the frame: OnDisable across the subtree, then OnDestroy, children
  // first in each. Until then the subtree is pending: it gets no Start or Update, children
  // added to it go with it and never wake, and an object moved out of it is saved.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // Moves the object's root into the persistent scene, saving it from a scene being removed. It
  // does not undo a Destroy: a root that was destroyed stays where it is (logged).
  void DontDestroyOnLoad(SceneObject& object);

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    VisitAllObjects(includeInactive, [&](const SceneObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitAllObjects(includeInactive, [&](const SceneObject& o) {
      for (T* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  // Delivers `text` to the method `method` of every component of the first active object named
  // `objectName` that can receive it; which methods can is the message handler's business
  // (the content layer installs one). Logs an error and returns false when nothing received it.
  using MessageHandler =
      std::function<bool(SceneObject& object, std::string_view method, std::string_view text)>;
  void SetMessageHandler(MessageHandler handler) { messageHandler_ = std::move(handler); }
  bool SendMessage(std::string_view objectName, std::string_view method,
                   std::string_view text = {});
  // The same for one given object; false (and nothing logged) when nothing received it.
  bool DeliverMessage(SceneObject& object, std::string_view method, std::string_view text = {}) {
    return messageHandler_ && messageHandler_(object, method, text);
  }

  // First object with this name in any loaded scene (active ones only unless asked).
  SceneObject* FindObject(std::string_view name, bool includeInactive = false) const;

  // Visits every object of every loaded scene in load order and hierarchy pre-order.
  template <class F>
  void VisitAllObjects(bool includeInactive, F&& visit) const {
    for (Scene* scene : loadedScenes()) {
      for (const auto& root : scene->roots_) {
        if (!root->VisitPreOrder(includeInactive, visit)) return;
      }
    }
  }

  // ---- internal, used by SceneObject and Component
  void OnStructureChanged() { ++structureVersion_; }
  void ActivateTree(SceneObject& object);
  void DeactivateTree(SceneObject& object);
  void ActivateComponent(Component& component);
  void DeactivateComponent(Component& component);
  // After `object` moved: its subtree takes its new place's destroy state and activation.
  void SettleAfterMove(SceneObject& object, bool wasPending);

 private:
  struct GlobalBase {
    virtual ~GlobalBase() = default;
  };
  template <class T>
  struct GlobalHolder final : GlobalBase {
    template <class... A>
    explicit GlobalHolder(A&&... a) : value(std::forward<A>(a)...) {}
    T value;
  };
  struct Hook {
    HookId id;
    FrameStage stage;
    std::function<void()> fn;
    bool removed = false;
  };
  struct PendingLoad {
    std::string path;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
    long long requestedFrame;
  };

  void AdvanceClock();
  void RunHooks(FrameStage stage);
  void RunSceneOperations();
  void RunFixedSteps();
  const std::vector<Component*>& FrameComponents();
  void ProcessDestroys();
  void DestroyNow(SceneObject& object);
  static void ApplyDestroyState(SceneObject& object, bool pending, bool destroying);
  static void InheritDestroyState(SceneObject& object);
  void DestroyComponentNow(Component& component);
  void TearDownComponent(Component& component);
  void RemoveScene(Scene& scene);
  bool LoadNow(PendingLoad& load);
  Scene& NewScene(std::string name, std::string path, bool persistent);

  std::shared_ptr<Clock> clock_;
  double startRealtime_ = 0.0;
  double lastRealtime_ = 0.0;
  double fixedAccumulator_ = 0.0;
  Time time_;
  Log log_;
  RoutineScheduler routines_;
  InvokeScheduler invokes_;
  std::unique_ptr<AssetDatabase> assets_;

  std::vector<std::unique_ptr<Scene>> scenes_;  // load order; includes the persistent scene
  Scene* persistent_ = nullptr;
  Scene* activeScene_ = nullptr;
  int nextSceneHandle_ = 1;
  std::vector<std::shared_ptr<SceneProvider>> providers_;
  std::shared_ptr<CodeSceneProvider> codeScenes_;
  std::vector<PendingLoad> pendingLoads_;
  struct PendingUnload {
    Ref<Scene> scene;
    std::shared_ptr<AsyncOperation> op;
    bool removed = false;  // the scene's objects are gone; report in the next poll
  };
  std::vector<PendingUnload> pendingUnloads_;

  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;

  std::vector<Hook> hooks_;
  HookId nextHookId_ = 1;

  std::uint64_t structureVersion_ = 1;
  std::uint64_t frameListVersion_ = 0;
  std::vector<Component*> frameComponents_;

  std::unordered_map<std::type_index, std::unique_ptr<GlobalBase>> globals_;
  std::vector<std::type_index> globalOrder_;
  bool tearingDown_ = false;
  MessageHandler messageHandler_;
};

}  // namespace lumora::engine
