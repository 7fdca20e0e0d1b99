#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/frame_runner.h"

// The object tree under mutations made from the hooks that run while a subtree is destroyed.
namespace lumora::engine {
namespace {

// What happened to every probed component, kept outside the components so it can be read
// after they are gone.
struct Census {
  struct Entry {
    std::string name;
    Ref<Component> ref;
    int awakes = 0;
    int destroys = 0;
  };
  std::vector<Entry> entries;
  std::set<std::size_t> running;  // probes whose routine frame still exists
};

// Counts its Awake and OnDestroy and runs a routine from every OnEnable.
class Probe : public Component {
 public:
  explicit Probe(Census& census) : census_(&census), id_(census.entries.size()) {
    census.entries.push_back({{}, Ref<Component>(this)});
  }
  void Awake() override {
    entry().name = sceneObject().name();
    ++entry().awakes;
  }
  void OnEnable() override { Run(); }
  RoutineHandle Run() { return StartRoutine(Tick()); }
  void Update() override { ++updates; }
  void OnDestroy() override { ++entry().destroys; }

  int updates = 0;

 protected:
  Census::Entry& entry() { return census_->entries[id_]; }
  Census* census_;

 private:
  // Lives in the routine's frame: the census sees when the frame goes.
  struct RunningMark {
    RunningMark(Census& c, std::size_t id) : census(c), id(id) { census.running.insert(id); }
    ~RunningMark() { census.running.erase(id); }
    Census& census;
    std::size_t id;
  };
  Routine Tick() {
    RunningMark mark(*census_, id_);
    for (;;) {
      co_await NextFrame();
      ++ticks_;
    }
  }
  int ticks_ = 0;
  std::size_t id_;
};

// Fails the operation it serves when it is destroyed, as a loader whose request dies with it.
class Canceller : public Component {
 public:
  explicit Canceller(std::shared_ptr<AsyncOperation> op) : op_(std::move(op)) {}
  void OnDestroy() override { op_->Fail("cancelled"); }

 private:
  std::shared_ptr<AsyncOperation> op_;
};

enum class Hook { OnDisable, OnDestroy, WaitUntil, Completion };
enum class Change {
  CreateUnderDying,
  ReparentOut,
  ReparentIn,
  DontDestroyOnLoad,
  AddComponent,
  DestroySelfAndSibling,
  StopOwnRoutine,
};

// The objects a mutation works on:
//   Doomed (destroyed by the test) / Actor (does the mutation) / Leaf (fails `served`)
//   Doomed / Sibling,   Outsider,   Pool  (roots)
struct Stage {
  Ref<SceneObject> doomed, sibling, outsider, pool;
  std::shared_ptr<AsyncOperation> served = std::make_shared<AsyncOperation>();
};

// Makes one change to the tree from one hook, the first time that hook sees its subtree dying.
class Actor : public Probe {
 public:
  Actor(Census& census, Stage& stage, Hook hook, Change change)
      : Probe(census), stage_(&stage), hook_(hook), change_(change) {}

  void Awake() override {
    Probe::Awake();
    if (hook_ != Hook::Completion) return;
    const Ref<Actor> self(this);
    stage_->served->OnCompleted([self](AsyncOperation&) {
      if (self) self->Mutate();
    });
  }
  void OnEnable() override {
    Probe::OnEnable();
    if (hook_ == Hook::WaitUntil && !watching_) {
      watching_ = true;
      StartRoutine(Watch());
    }
  }
  void OnDisable() override {
    if (hook_ == Hook::OnDisable && sceneObject().isDestroyPending()) Mutate();
  }
  void OnDestroy() override {
    Probe::OnDestroy();
    if (hook_ == Hook::OnDestroy) Mutate();
  }

 private:
  // The predicate owns a copy it reads after the mutation, so it must outlive its own call.
  Routine Watch() {
    const std::string panel = "a panel name longer than any small-string buffer";
    co_await WaitUntil([this, panel] {
      if (stage_->doomed && stage_->doomed->isDestroyPending()) Mutate();
      return panel.empty();
    });
  }

  void Mutate() {
    if (mutated_) return;
    mutated_ = true;
    switch (change_) {
      case Change::CreateUnderDying: {
        SceneObject& spawned = world().CreateObject("Spawned", stage_->doomed.Get());
        EXPECT_FALSE(spawned.AddComponent<Probe>(*census_).Run());
        break;
      }
      case Change::ReparentOut:
        sceneObject().SetParent(stage_->pool.Get());
        break;
      case Change::ReparentIn:
        stage_->outsider->SetParent(stage_->doomed.Get());
        break;
      case Change::DontDestroyOnLoad:
        sceneObject().SetParent(nullptr);
        world().DontDestroyOnLoad(sceneObject());
        break;
      case Change::AddComponent:
        stage_->doomed->AddComponent<Probe>(*census_);
        break;
      case Change::DestroySelfAndSibling:
        world().Destroy(sceneObject());
        world().Destroy(*stage_->sibling);
        break;
      case Change::StopOwnRoutine:
        StopAllRoutines();
        break;
    }
  }

  Stage* stage_;
  Hook hook_;
  Change change_;
  bool mutated_ = false;
  bool watching_ = false;
};

const char* Name(Hook h) {
  constexpr const char* names[] = {"OnDisable", "OnDestroy", "WaitUntil", "Completion"};
  return names[static_cast<int>(h)];
}
const char* Name(Change c) {
  constexpr const char* names[] = {"CreateUnderDying",  "ReparentOut",  "ReparentIn",
                                   "DontDestroyOnLoad", "AddComponent", "DestroySelfAndSibling",
                                   "StopOwnRoutine"};
  return names[static_cast<int>(c)];
}

// Every object reachable from the roots is alive and not left waiting for a destroy that
// will never come; every running routine belongs to a live component.
void ExpectSoundTree(World& world, const Census& census, const std::string& where) {
  world.VisitAllObjects(true, [&](const SceneObject& o) {
    EXPECT_TRUE(o.IsAlive()) << where << ": dead object '" << o.name() << "' is reachable";
    EXPECT_FALSE(o.isDestroyPending()) << where << ": '" << o.name() << "' is a zombie";
    for (const auto& c : o.components()) {
      EXPECT_TRUE(c->IsAlive()) << where << ": dead component on '" << o.name() << "'";
      EXPECT_FALSE(c->isDestroyPending()) << where << ": zombie component on '" << o.name() << "'";
    }
    return true;
  });
  for (std::size_t id : census.running) {
    EXPECT_TRUE(census.entries[id].ref)
        << where << ": a routine of dead '" << census.entries[id].name << "' is left";
  }
  for (const auto& e : census.entries) {
    EXPECT_LE(e.destroys, e.awakes) << where << ": '" << e.name << "'";
    if (!e.ref && e.awakes > 0) EXPECT_EQ(e.destroys, 1) << where << ": '" << e.name << "'";
    if (e.ref) EXPECT_EQ(e.destroys, 0) << where << ": live '" << e.name << "' was destroyed";
  }
}

TEST(TeardownTest, TheTreeHoldsUnderChangesFromEveryTeardownHook) {
  // Leaving the dying subtree saves an object until its OnDestroy phase has begun; from then on
  // the move is refused with an error. Everything else joins the destroy, and what is created in
  // it never wakes (starting a routine there is refused with an error).
  struct Case {
    Hook hook;
    Change change;
    bool actorSurvives;
    bool refused;
  };
  const Case cases[] = {
      {Hook::OnDisable, Change::CreateUnderDying, false, true},
      {Hook::OnDisable, Change::ReparentOut, true, false},
      {Hook::OnDisable, Change::ReparentIn, false, false},
      {Hook::OnDisable, Change::DontDestroyOnLoad, true, false},
      {Hook::OnDisable, Change::AddComponent, false, false},
      {Hook::OnDisable, Change::DestroySelfAndSibling, false, false},
      {Hook::OnDisable, Change::StopOwnRoutine, false, false},
      {Hook::OnDestroy, Change::CreateUnderDying, false, true},
      {Hook::OnDestroy, Change::ReparentOut, false, true},
      {Hook::OnDestroy, Change::ReparentIn, false, false},
      {Hook::OnDestroy, Change::DontDestroyOnLoad, false, true},
      {Hook::OnDestroy, Change::AddComponent, false, false},
      {Hook::OnDestroy, Change::DestroySelfAndSibling, false, false},
      {Hook::OnDestroy, Change::StopOwnRoutine, false, false},
      {Hook::WaitUntil, Change::CreateUnderDying, false, true},
      {Hook::WaitUntil, Change::ReparentOut, true, false},
      {Hook::WaitUntil, Change::ReparentIn, false, false},
      {Hook::WaitUntil, Change::DontDestroyOnLoad, true, false},
      {Hook::WaitUntil, Change::AddComponent, false, false},
      {Hook::WaitUntil, Change::DestroySelfAndSibling, false, false},
      {Hook::WaitUntil, Change::StopOwnRoutine, false, false},
      {Hook::Completion, Change::CreateUnderDying, false, true},
      {Hook::Completion, Change::ReparentOut, false, true},
      {Hook::Completion, Change::ReparentIn, false, false},
      {Hook::Completion, Change::DontDestroyOnLoad, false, true},
      {Hook::Completion, Change::AddComponent, false, false},
      {Hook::Completion, Change::DestroySelfAndSibling, false, false},
      {Hook::Completion, Change::StopOwnRoutine, false, false},
  };
  for (const Case& c : cases) {
    const std::string where = std::string(Name(c.hook)) + " x " + Name(c.change);
    Census census;  // outlives the world, whose teardown still runs hooks
    auto runner = std::make_unique<FrameRunner>();
    World& world = runner->world();
    auto capture = std::make_unique<LogCapture>(world.log());
    Stage stage;

    SceneObject& doomed = world.CreateObject("Doomed");
    SceneObject& actorObject = world.CreateObject("Actor", &doomed);
    SceneObject& leaf = world.CreateObject("Leaf", &actorObject);
    SceneObject& sibling = world.CreateObject("Sibling", &doomed);
    SceneObject& outsider = world.CreateObject("Outsider");
    SceneObject& pool = world.CreateObject("Pool");
    stage.doomed = doomed;
    stage.sibling = sibling;
    stage.outsider = outsider;
    stage.pool = pool;
    for (SceneObject* o : {&doomed, &leaf, &sibling, &outsider, &pool}) {
      o->AddComponent<Probe>(census);
    }
    leaf.AddComponent<Canceller>(stage.served);
    const Ref<Actor> actor(actorObject.AddComponent<Actor>(census, stage, c.hook, c.change));
    const Ref<SceneObject> leafRef(leaf);

    runner->RunFrame();
    world.Destroy(doomed);
    runner->RunFrames(2);

    ExpectSoundTree(world, census, where);
    EXPECT_FALSE(stage.doomed) << where;
    EXPECT_EQ(static_cast<bool>(actor), c.actorSurvives) << where;
    if (c.actorSurvives && actor) {
      ASSERT_TRUE(leafRef) << where << ": the moved subtree survives whole";
      EXPECT_TRUE(leafRef->GetComponent<Probe>()->isActiveAndEnabled()) << where;
      EXPECT_TRUE(actor->isActiveAndEnabled()) << where;
      const int updates = actor->updates;
      runner->RunFrame();
      EXPECT_GT(actor->updates, updates) << where << ": a survivor keeps updating";
    }
    EXPECT_EQ(capture->Count(LogLevel::Error) > 0, c.refused) << where;

    capture.reset();
    runner.reset();
    EXPECT_TRUE(census.running.empty()) << where;
    for (const auto& e : census.entries) {
      EXPECT_EQ(e.destroys, e.awakes) << where << ": '" << e.name << "' after the world closed";
    }
  }
}

// A routine whose code belongs to another component: it touches that component every frame.
class Counter : public Component {
 public:
  Routine Count(int frames) {
    for (int i = 0; i < frames; ++i) {
      co_await NextFrame();
      ++counted;
    }
  }
  int counted = 0;
};

class Runner : public Component {
 public:
  Routine AwaitTarget() {
    steps.push_back("before");
    co_await target->Count(100);
    steps.push_back("after@" + std::to_string(world().time().frameCount));
  }
  Ref<Counter> target;
  std::vector<std::string> steps;
};

TEST(TeardownTest, ARoutineEndsWithTheObjectsItsCodeUses) {
  FrameRunner runner;
  World& world = runner.world();
  Runner& host = world.CreateObject("Host").AddComponent<Runner>();
  Counter& started = world.CreateObject("Started").AddComponent<Counter>();
  Counter& awaited = world.CreateObject("Awaited").AddComponent<Counter>();
  host.target = awaited;

  host.StartRoutine(started.Count(100));  // runs on the host, its code is `started`'s
  host.StartRoutine(host.AwaitTarget());  // the host's code awaits `awaited`'s
  runner.RunFrames(3);
  EXPECT_EQ(started.counted, 3);
  EXPECT_EQ(awaited.counted, 3);
  EXPECT_EQ(world.routines().activeCount(), 2u);

  world.Destroy(started.sceneObject());
  world.Destroy(awaited.sceneObject());
  runner.RunFrame();  // frame 4 destroys both, and the frames of their code with them
  EXPECT_EQ(world.routines().activeCount(), 1u);
  EXPECT_THAT(host.steps, ::testing::ElementsAre("before"));
  runner.RunFrame();
  EXPECT_THAT(host.steps, ::testing::ElementsAre("before", "after@5"))
      << "the awaiting routine goes on in the next frame";
  EXPECT_EQ(world.routines().activeCount(), 0u);
}

// Makes more of the world from its OnDestroy, as a component that leaves something behind.
class Leaver : public Probe {
 public:
  using Probe::Probe;
  void OnDestroy() override {
    Probe::OnDestroy();
    world().CreateObject("Beside").AddComponent<Probe>(*census_);
    Scene& scene = world().CreateScene("Left");
    scene.CreateObject("Leftover").AddComponent<Leaver>(*census_);
  }
};

TEST(TeardownTest, ClosingTheWorldAlsoTearsDownWhatOnDestroyCreates) {
  Census census;
  {
    FrameRunner runner;
    runner.world().CreateObject("First").AddComponent<Leaver>(census);
    runner.RunFrame();
  }
  // What is made while the world closes dies with it and never wakes.
  ASSERT_EQ(census.entries.size(), 3u);
  EXPECT_EQ(census.entries[0].awakes, 1);
  EXPECT_EQ(census.entries[0].destroys, 1);
  for (std::size_t i = 1; i < census.entries.size(); ++i) {
    EXPECT_FALSE(census.entries[i].ref);
    EXPECT_EQ(census.entries[i].awakes, 0);
  }
  EXPECT_TRUE(census.running.empty());
}

// An object pool in another scene takes its items back when their scene is unloaded.
class PooledItem : public Probe {
 public:
  PooledItem(Census& census, Ref<SceneObject> pool) : Probe(census), pool_(std::move(pool)) {}
  void OnDisable() override {
    if (pool_ && sceneObject().scene().isUnloading()) {
      if (keepAsRoot) {
        world().DontDestroyOnLoad(sceneObject());
      } else {
        sceneObject().SetParent(pool_.Get());
      }
    }
  }
  bool keepAsRoot = false;

 private:
  Ref<SceneObject> pool_;
};

TEST(TeardownTest, AnObjectThatLeavesAnUnloadingSceneFromOnDisableSurvives) {
  Census census;
  FrameRunner runner;
  World& world = runner.world();
  SceneObject& pool = world.CreateObject("Pool");
  world.DontDestroyOnLoad(pool);
  Scene& level = world.CreateScene("Level");
  PooledItem& root = level.CreateObject("RootItem").AddComponent<PooledItem>(census, pool);
  SceneObject& holder = level.CreateObject("Holder");
  PooledItem& child =
      level.CreateObject("ChildItem", &holder).AddComponent<PooledItem>(census, pool);
  PooledItem& kept = level.CreateObject("KeptItem").AddComponent<PooledItem>(census, pool);
  kept.keepAsRoot = true;
  level.CreateObject("Scenery").AddComponent<Probe>(census);
  const Ref<PooledItem> refs[] = {root, child, kept};
  runner.RunFrame();
  world.UnloadSceneAsync(level);
  runner.RunFrames(2);
  for (const auto& item : refs) {
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isActiveAndEnabled()) << item->sceneObject().name();
    EXPECT_TRUE(item->sceneObject().scene().isPersistent()) << item->sceneObject().name();
  }
  ExpectSoundTree(world, census, "after the unload");
}

// Waits for a load that replaces its own scene.
class SceneSwapper : public Component {
 public:
  SceneSwapper(int& destroys, int& resumed) : destroys_(&destroys), resumed_(&resumed) {}
  void Begin(std::string path) {
    op = world().LoadSceneAsync(std::move(path), LoadSceneMode::Single);
    StartRoutine(AwaitLoad());
  }
  void OnDestroy() override { ++*destroys_; }
  std::shared_ptr<AsyncOperation> op;

 private:
  Routine AwaitLoad() {
    co_await op;
    ++*resumed_;
  }
  int* destroys_;
  int* resumed_;
};

TEST(TeardownTest, ALoadsCompletionRunsAfterTheScenesItUnloadedAreGone) {
  FrameRunner runner;
  World& world = runner.world();
  world.codeScenes().Register("scenes/Next.scene",
                              [](Scene& scene) { scene.CreateObject("Next"); });
  int destroys = 0, resumed = 0;
  SceneSwapper& swapper =
      world.CreateObject("Swapper").AddComponent<SceneSwapper>(destroys, resumed);
  swapper.Begin("scenes/Next.scene");
  // What a handler may keep of a component is a Ref: by the time it runs, the load has
  // destroyed the component.
  const Ref<SceneSwapper> self(swapper);
  bool sawSelf = true;
  int destroysSeen = -1;
  swapper.op->OnCompleted([&, self](AsyncOperation& op) {
    EXPECT_TRUE(op.succeeded());
    sawSelf = static_cast<bool>(self);
    destroysSeen = destroys;
  });
  runner.RunFrames(3);
  EXPECT_FALSE(sawSelf);
  EXPECT_EQ(destroysSeen, 1);
  EXPECT_EQ(resumed, 0) << "a routine of a destroyed component never resumes";
  EXPECT_NE(world.FindObject("Next"), nullptr);
  EXPECT_EQ(world.routines().activeCount(), 0u);
}

}  // namespace
}  // namespace lumora::engine
