/*
 * Measures two costs of animated characters: a frame of pose sampling and skinning matrices, and
 * loading a skinned model from a bundle. The first builds its characters and clip in code;
 * MakeCharacter and IdleController must agree on bone names and nesting, because the clip's tracks
 * address bones by path. The second packs a model file into an in-memory bundle once, then loads
 * it into a fresh world on each iteration, with setup and teardown outside the timing.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/content/engine_types.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "platform/catalog/bundle_file.h"
#include "platform/catalog/bundle_files.h"
#include "platform/catalog/catalog_content_loaders.h"
#include "platform/model/gltf_model_decoder.h"

namespace lumora {
namespace {

using namespace engine;

std::string ReadModel(const char* name) {
  // Binary mode and stream-buffer iterators keep each byte of the .glb as it is, whitespace
  // included.
  const auto path = std::filesystem::path(LUMORA_SOURCE_DIR) / "tests/data/models" / name;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A chain of `bones` bones under one root, an idle-like clip turning and moving every bone,
// a controller that loops it, and a skinned renderer over the bones.
SkinnedMeshRenderer& MakeCharacter(World& world, AnimatorController& controller, int bones) {
  SceneObject& root = world.CreateObject("Character");
  auto& animator = root.AddComponent<Animator>();
  animator.controller = &controller;
  SceneObject* parent = &root;
  std::vector<Ref<SceneObject>> chain;
  for (int i = 0; i < bones; ++i) {
    // Two branches of bones/2, as limbs hang off a spine.
    SceneObject* under = i == bones / 2 ? &root : parent;
    // With 40 bones, Bone0 to Bone19 nest one inside the other under the root, and Bone20 starts a
    // second chain there that runs to Bone39.
    parent = &world.CreateObject("Bone" + std::to_string(i), under);
    parent->transform().SetLocalPosition({0, 0.1f, 0});
    chain.emplace_back(parent);
  }
  SceneObject& skin = world.CreateObject("Skin", &root);
  auto& renderer = skin.AddComponent<SkinnedMeshRenderer>();
  renderer.bones = chain;
  MeshData data;
  // One bind pose per entry of `renderer.bones`. The mesh gets no vertices, as only the matrices
  // are computed.
  data.bindposes.assign(static_cast<std::size_t>(bones), Matrix4x4::Identity());
  auto& mesh = world.assets().Create<Mesh>();
  mesh.SetData(std::move(data));
  renderer.sharedMesh = &mesh;
  return renderer;
}

// Makes two tracks a bone, rotation and position, so 40 bones give 80 tracks. The clip and
// controller belong to the world's assets, which lets many characters share them.
AnimatorController& IdleController(World& world, int bones) {
  auto& clip = world.assets().Create<AnimationClip>("idle");
  std::string path;
  for (int i = 0; i < bones; ++i) {
    // `path` carries over from the bone before and must mirror the nesting in MakeCharacter. For
    // 40 bones, bone 1 is "Bone0/Bone1", bone 20 starts again as "Bone20", and bone 21 is
    // "Bone20/Bone21".
    path = i == bones / 2 ? "Bone" + std::to_string(i)
                          : (path.empty() ? "" : path + "/") + "Bone" + std::to_string(i);
    TransformTrack rotation{path, TrackProperty::Rotation, TrackInterpolation::Linear, {}, {}};
    TransformTrack position{path, TrackProperty::Position, TrackInterpolation::Linear, {}, {}};
    // Both ends are included, which makes 61 keys, the last at t = 2.
    for (int k = 0; k <= 60; ++k) {  // 2 s at 30 keys a second, as the exporter samples
      const float t = static_cast<float>(k) / 30.0f;
      // The swing has a period of 2 s, so it meets itself where the clip loops. Adding `i` shifts
      // the phase of each bone; bone 0 reaches its peak of 10 at k = 15, t = 0.5.
      const Quaternion q =
          Quaternion::Euler(0, 0, 10.0f * std::sin(t * 3.14159f + static_cast<float>(i)));
      rotation.times.push_back(t);
      // Values are stored flat, four floats a rotation key and three a position key: 244 and 183
      // for the 61 keys.
      rotation.values.insert(rotation.values.end(), {q.x, q.y, q.z, q.w});
      position.times.push_back(t);
      position.values.insert(position.values.end(), {0, 0.1f + 0.01f * std::sin(t), 0});
    }
    clip.tracks.push_back(std::move(rotation));
    clip.tracks.push_back(std::move(position));
  }
  clip.Refresh();
  auto& controller = world.assets().Create<AnimatorController>("idle");
  AnimatorLayer layer;
  layer.name = "Base";
  layer.states.push_back({"Idle", &clip, 1, true, {}});
  controller.layers.push_back(layer);
  return controller;
}

// Animator step (sampling 80 tracks, writing the pose) and skinning matrices for N characters
// of 40 bones each: one frame's animation work.
void BM_AnimateSkinned(benchmark::State& state) {
  constexpr int kBones = 40;
  FrameRunner runner;
  World& world = runner.world();
  AnimatorController& controller = IdleController(world, kBones);
  std::vector<SkinnedMeshRenderer*> renderers;
  for (int i = 0; i < state.range(0); ++i)
    renderers.push_back(&MakeCharacter(world, controller, kBones));
  // Run before the loop so that this one-time work is not measured.
  runner.RunFrame();  // Awake, OnEnable, bind
  AnimationSystem& animation = world.Global<AnimationSystem>();
  std::vector<Matrix4x4> matrices;
  for (auto _ : state) {
    // A fixed step makes the work independent of the machine's speed; 120 iterations play the clip
    // once.
    animation.Step(1.0f / 60.0f);
    for (SkinnedMeshRenderer* r : renderers) {
      r->ComputeSkinningMatrices(matrices);
      benchmark::DoNotOptimize(matrices.data());
    }
  }
}
// Ten characters make 400 bones and 800 sampled tracks an iteration.
BENCHMARK(BM_AnimateSkinned)->Arg(10)->Unit(benchmark::kMicrosecond);

// A ~30k-triangle skinned character (1.8 MB .glb) loaded from an open bundle: decoding,
// checking and adding its template, meshes, materials, texture and clips.
void BM_ModelLoad(benchmark::State& state) {
  const std::string glb = ReadModel("character-dense.glb");
  // Written and parsed once, ahead of the loop, so neither disk reading nor bundle parsing is in
  // the measured time.
  const std::string blob = platform::BundleFile::Write({{"models/figure.glb", glb}});
  std::string error;
  auto bundle = platform::BundleFile::Parse(blob, error);
  platform::CatalogFile catalog;
  const platform::CatalogEntry entry{"models/figure",     "", "model", "figures",
                                     "models/figure.glb", {}};
  catalog.AddEntry(entry);
  // The name "figures" and the path "models/figure.glb" must match those in `entry`. The bundle is
  // passed by pointer, so it has to outlive `files`.
  const platform::BundleFiles files(catalog, {{"figures", &*bundle}});
  auto registry = std::make_shared<TypeRegistry>();
  RegisterEngineTypes(*registry);
  auto decoder = std::make_shared<platform::GltfModelDecoder>();
  std::size_t triangles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new world for each iteration, so no load finds the assets of the one before.
    auto runner = std::make_unique<FrameRunner>();
    ProvideService<ModelDecoder>(runner->world(), decoder);
    platform::CatalogContentLoaders loaders(registry, runner->world());
    state.ResumeTiming();
    Ref<Object> model = loaders.LoadAsset(entry, files, error);
    if (!model) {
      state.SkipWithError(error.c_str());
      break;
    }
    // Counting triangles and destroying the world are kept out of the result. Timing must be
    // running again when the iteration ends, as the next one starts by pausing it.
    state.PauseTiming();
    // Reset each time, so the counter shows one model's triangles and not a sum over iterations.
    triangles = 0;
    for (Mesh* mesh : runner->world().assets().FindLoaded<Mesh>())
      triangles += mesh->data().triangleCount();
    runner.reset();
    state.ResumeTiming();
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_ModelLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
