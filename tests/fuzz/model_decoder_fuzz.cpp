// Model files arrive in bundles: any bytes must decode and become assets, or fail cleanly and
// leave nothing behind. A .gltf's other files read as missing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/content/engine_types.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/render/model_asset.h"
#include "platform/model/gltf_model_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumora;
  static const auto registry = [] {
    auto r = std::make_shared<engine::TypeRegistry>();
    engine::RegisterEngineTypes(*r);
    return r;
  }();
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::ProvideService<engine::ModelDecoder>(world,
                                               std::make_shared<platform::GltfModelDecoder>());
  std::string error;
  engine::SceneTemplate* model = engine::LoadModelAsset(
      world, *registry, std::as_bytes(std::span(data, size)), "fuzz.glb", "", "fuzz", {}, error);
  if (!model) {
    if (error.empty() || world.assets().size() != 0) __builtin_trap();
    return 0;
  }
  // What loaded must build and animate.
  engine::Instantiate(*model, static_cast<engine::SceneObject*>(nullptr));
  runner.RunFrame();
  return 0;
}
