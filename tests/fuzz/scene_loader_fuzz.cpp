#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/scene_plan.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/world.h"
#include "src/app/app_types.h"

// Outside bytes as a scene file, then as an asset file: either loads or fails cleanly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static lumora::engine::TypeRegistry* registry = [] {
    auto* r = new lumora::engine::TypeRegistry;
    lumora::engine::RegisterEngineTypes(*r);
    lumora::RegisterAppTypes(*r);
    return r;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  lumora::engine::World world;
  lumora::engine::LoadAssets({{"fuzz.asset.json", text}}, *registry, world.assets());
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return 0;
  lumora::engine::ResolveContext cx(*registry, &world.assets(), nullptr);
  if (auto plan = lumora::engine::ScenePlan::Resolve(doc, cx)) {
    plan->Build(world.CreateScene("Fuzz"));
    world.Frame();
  }
  return 0;
}
