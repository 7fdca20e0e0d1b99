/*
 * Supplies the sample types, the registry and the test base that the content tests build on. The
 * sample classes and the record list their fields and methods in a static Describe, and
 * TestRegistry enters them, next to the engine's own types, under the names that JSON files use.
 * ContentTest owns a temporary folder and a world. A test writes its files, mounts the folder and
 * then loads from it, in that order, because the folder is indexed at mounting.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/engine_types.h"
#include "engine/content/messages.h"
#include "engine/content/packaged_content.h"
#include "engine/content/type_builder.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"

namespace lumora::engine::testing {

// Busy is 5 and not 1, so code that took an enumerator's position for its value would give a wrong
// result.
enum class Mood { Calm, Busy = 5 };

// A plain record, neither component nor asset. Probe holds it both as a single field and in a
// list.
struct Range {
  float min = 0;
  float max = 1;
  static void Describe(TypeBuilder<Range>& t) {
    t.field("min", &Range::min).field("max", &Range::max);
  }
};

class Tunable : public DataAsset {
 public:
  float speed = 1;
  Ref<Tunable> fallback;
  // Left out of Describe, so content cannot set it; it only counts the OnEnable calls.
  int enables = 0;
  void OnEnable() override { ++enables; }
  static void Describe(TypeBuilder<Tunable>& t) {
    t.field("speed", &Tunable::speed).field("fallback", &Tunable::fallback);
  }
};

// Every field kind, and calls that write what happened into `calls`.
class Probe : public Component {
 public:
  bool flag = false;
  int count = 0;
  std::int64_t big = 0;
  float ratio = 0;
  double precise = 0;
  std::string label;
  Mood mood = Mood::Calm;
  Vector2 size;
  Vector3 offset;
  Quaternion turn;
  Color tint;
  AnimationCurve curve;
  std::vector<int> numbers;
  Range range;
  std::vector<Range> ranges;
  Ref<SceneObject> target;
  Ref<Probe> peer;
  Ref<Tunable> tunable;
  std::vector<Ref<Probe>> peers;
  AuthoredEvent onClick;

  // This and the flag below are not described either. They record what happened at run time and
  // cannot come from a file.
  std::vector<std::string> calls;
  bool fieldsSetAtAwake = false;

  void Ping(std::string text) { calls.push_back("Ping " + text); }
  void Add(int amount) { count += amount; }
  void Poke() { calls.push_back("Poke"); }
  // Takes a component that may be null and a callback that may be empty. Null is written down as
  // "Follow null", and `done` is tested first because calling an empty std::function throws.
  void Follow(Probe* other, std::function<void()> done) {
    calls.push_back(std::string("Follow ") + (other ? other->sceneObject().name() : "null"));
    if (done) done();
  }
  // Turns true only if `label` or `count` already differs from its default when Awake runs. A test
  // that relies on it must set one of those two; setting only `ratio`, for example, leaves it
  // false.
  void Awake() override { fieldsSetAtAwake = !label.empty() || count != 0; }

  static void Describe(TypeBuilder<Probe>& t) {
    t.field("flag", &Probe::flag)
        .field("count", &Probe::count)
        .field("big", &Probe::big)
        .field("ratio", &Probe::ratio)
        .field("precise", &Probe::precise)
        .field("label", &Probe::label)
        .field("mood", &Probe::mood)
        .field("size", &Probe::size)
        .field("offset", &Probe::offset)
        .field("turn", &Probe::turn)
        .field("tint", &Probe::tint)
        .field("curve", &Probe::curve)
        .field("numbers", &Probe::numbers)
        .field("range", &Probe::range)
        .field("ranges", &Probe::ranges)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .field("tunable", &Probe::tunable)
        .field("peers", &Probe::peers)
        .field("onClick", &Probe::onClick)
        .method("Ping", &Probe::Ping)
        .method("Add", &Probe::Add)
        .method("Poke", &Probe::Poke)
        .method("Follow", &Probe::Follow);
  }
};

// A Probe under another name, to check derived types and component lookups.
class SubProbe : public Probe {
 public:
  static void Describe(TypeBuilder<SubProbe>& t) { t.base<Probe>(); }
};

// A component and an asset with references that content must set, and a type inheriting one.
class Anchored : public Component {
 public:
  Ref<SceneObject> anchor;
  float weight = 0;
  static void Describe(TypeBuilder<Anchored>& t) {
    // required() applies to the field named just before it, so `anchor` must be set while `weight`
    // may be left out.
    t.field("anchor", &Anchored::anchor).required().field("weight", &Anchored::weight);
  }
};

class SubAnchored : public Anchored {
 public:
  // The base call brings in Anchored's fields with their required mark. A missing `anchor` is then
  // reported as belonging to SubAnchored, the type named in the file.
  static void Describe(TypeBuilder<SubAnchored>& t) { t.base<Anchored>(); }
};

class Linked : public DataAsset {
 public:
  Ref<Tunable> to;
  static void Describe(TypeBuilder<Linked>& t) { t.field("to", &Linked::to).required(); }
};

// Builds a new registry on each call, so tests do not share one.
inline std::shared_ptr<TypeRegistry> TestRegistry() {
  auto registry = std::make_shared<TypeRegistry>();
  RegisterEngineTypes(*registry);
  registry->Enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Busy", Mood::Busy}});
  registry->Record<Range>("Range");
  registry->Register<Tunable>("Tunable");
  registry->Register<Probe>("Probe");
  registry->Register<SubProbe>("SubProbe");
  registry->Register<Anchored>("Anchored");
  registry->Register<SubAnchored>("SubAnchored");
  registry->Register<Linked>("Linked");
  return registry;
}

// A world with a packaged folder in a fresh temporary directory.
class ContentTest : public ::testing::Test {
 protected:
  ContentTest() {
    // The process id and the test name keep test processes that run side by side out of each
    // other's folders. The name of a parameterized test contains a slash, which simply adds one
    // more folder level.
    root_ = std::filesystem::temp_directory_path() /
            ("lumora-content-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id and test name may have left, so that no
    // stale file gets indexed.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~ContentTest() override { std::filesystem::remove_all(root_); }

  void Write(const std::string& name, const std::string& text) {
    const auto path = root_ / name;
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // Mount reads the folder. Binary mode keeps line breaks as given.
    std::ofstream(path, std::ios::binary) << text;
  }
  // Indexes the folder (after the files are written) and installs it in the world.
  void Mount() {
    content = std::make_shared<PackagedContent>(root_, registry);
    // The world's scene provider and the tests' direct LoadAsset calls share this one content
    // object.
    world.AddSceneProvider(std::make_shared<FileSceneProvider>(content));
    EnableMessages(world, registry);
  }
  // Loads a scene by path and runs the frame that activates it.
  std::shared_ptr<AsyncOperation> Load(const std::string& path,
                                       LoadSceneMode mode = LoadSceneMode::Additive) {
    auto op = world.LoadSceneAsync(path, mode);
    runner.RunFrame();
    return op;
  }
  std::size_t ObjectCount() {
    std::size_t n = 0;
    // The comma expression counts the object and then returns true to go on with the visit.
    world.VisitAllObjects(true, [&](const SceneObject&) { return ++n, true; });
    return n;
  }

  std::shared_ptr<TypeRegistry> registry = TestRegistry();
  // Null until Mount has run.
  std::shared_ptr<PackagedContent> content;
  // Must be declared before `world`, which is bound to a world inside it; members are initialized
  // in the order of their declaration.
  FrameRunner runner;
  World& world = runner.world();

 private:
  std::filesystem::path root_;
};

}  // namespace lumora::engine::testing
