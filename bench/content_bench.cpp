/*
 * Times how long it takes to turn scene text into live objects, for two ways of writing the same
 * hierarchy. The two generators produce JSON text once, before timing starts, and LoadScene then
 * parses and builds it into a fresh world in each iteration. Both texts refer to assets by the ids
 * "flow" and "flow/idle", which LoadScene has to create before it parses.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/engine_types.h"
#include "engine/content/scene_plan.h"
#include "engine/content/type_builder.h"
#include "engine/core/asset_database.h"
#include "engine/core/world.h"
#include "src/framework/framework_types.h"
#include "src/framework/state_handler.h"

namespace {

using namespace lumora;

// A scene of `count` objects in chains of ten, each with a transform and a state handler whose
// fields refer to assets and whose enter actions call a method on the parent object.
std::string MakeScene(int count) {
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 1; i <= count; ++i) {
    nlohmann::json o = {{"id", i},
                        {"name", "Object" + std::to_string(i)},
                        {"transform",
                         {{"position", {i * 0.5, 1, 2}},
                          {"rotation", {{"euler", {0, i % 360, 0}}}},
                          {"scale", {1, 1, 1}}}}};
    nlohmann::json fields = {{"stateMachine", {{"asset", "flow"}}},
                             {"state", {{"asset", "flow/idle"}}},
                             {"onEnterFrameDelay", i % 3}};
    // Objects 1, 11, 21 and so on start a chain and have no parent or enter action. The others
    // hang from the object before them: 12 has parent 11, and its action calls SetActive on 11.
    if (i % 10 != 1) {
      o["parent"] = i - 1;
      fields["OnStateEnterEvent"] = {
          {{"target", {{"object", i - 1}}}, {"method", "SetActive"}, {"args", {true}}}};
    }
    o["components"] = {{{"type", "StateHandler"}, {"fields", fields}}};
    objects.push_back(std::move(o));
  }
  return nlohmann::json{{"objects", objects}}.dump();
}

// The same scene with each chain nested and the enter actions naming the parent by path, and
// no ids.
std::string MakeNestedScene(int count) {
  nlohmann::json objects = nlohmann::json::array();
  nlohmann::json* children = nullptr;
  for (int i = 1; i <= count; ++i) {
    nlohmann::json o = {{"name", "Object" + std::to_string(i)},
                        {"transform",
                         {{"position", {i * 0.5, 1, 2}},
                          {"rotation", {{"euler", {0, i % 360, 0}}}},
                          {"scale", {1, 1, 1}}}}};
    nlohmann::json fields = {{"stateMachine", {{"asset", "flow"}}},
                             {"state", {{"asset", "flow/idle"}}},
                             {"onEnterFrameDelay", i % 3}};
    if (i % 10 != 1) {
      fields["OnStateEnterEvent"] = {
          {{"target", {{"path", ".."}}}, {"method", "SetActive"}, {"args", {true}}}};
    }
    o["components"] = {{{"type", "StateHandler"}, {"fields", fields}}};
    o["children"] = nlohmann::json::array();
    // A chain's first object goes to the top level, so the null pointer of the first pass is never
    // followed. The others go into the children array of the object added just before.
    nlohmann::json& list = i % 10 == 1 ? objects : *children;
    list.push_back(std::move(o));
    // Taken again after every push, because the object was moved into the list and growing the
    // top-level array can move its elements; the previous pointer is not used after this.
    children = &list.back()["children"];
  }
  return nlohmann::json{{"objects", objects}}.dump();
}

void LoadScene(benchmark::State& state, const std::string& text) {
  // The types are registered once, outside the loop, so their cost is not part of a load.
  engine::TypeRegistry registry;
  engine::RegisterEngineTypes(registry);
  RegisterFrameworkTypes(registry);
  for (auto _ : state) {
    // Each iteration gets a new world, so objects and assets from earlier loads do not pile up.
    // Creating it is not timed.
    state.PauseTiming();
    auto world = std::make_unique<engine::World>();
    auto& idle = world->assets().Create<State>("idle", "", "flow/idle");
    auto& machine = world->assets().Create<StateMachine>("flow", "", "flow");
    machine.states = {&idle};
    engine::Scene& scene = world->CreateScene("Bench");
    state.ResumeTiming();

    engine::ResolveContext cx(registry, &world->assets(), nullptr);
    auto plan = engine::ScenePlan::Parse(text, cx);
    if (!plan) state.SkipWithError(cx.error().c_str());
    auto roots = plan->Build(scene);
    benchmark::DoNotOptimize(roots.data());

    // Tearing down the world with its 2000 objects is also left out of the time.
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
}

void BM_SceneLoad(benchmark::State& state) {
  LoadScene(state, MakeScene(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SceneLoad)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_SceneLoadNested(benchmark::State& state) {
  LoadScene(state, MakeNestedScene(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SceneLoadNested)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
