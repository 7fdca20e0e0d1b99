#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/scene_plan.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/world.h"
#include "src/app/app_types.h"

namespace {

// Templates that inputs may instantiate ("templates/card", and a variant of it), loaded in the
// same batch as the input itself when it is read as an asset or template file.
constexpr const char* kCard = R"({"address": "templates/card", "objects": [
  {"name": "Card", "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.5}}],
   "children": [{"name": "Title", "components": [{"type": "Button", "fields": {"onClick": [
     {"target": {"path": "../Badge"}, "method": "SetActive", "args": [true]}]}}]},
     {"name": "Badge", "active": false}]}]})";
constexpr const char* kGold = R"({"address": "templates/card-gold", "objects": [
  {"template": "templates/card", "name": "Gold", "overrides": {
     ".": {"components": [{"type": "CanvasGroup", "fields": {"alpha": 1}}]},
     "Badge": {"active": true}}}]})";

}  // namespace

// Outside bytes as an asset or template file, then as a scene file read whole and streamed:
// either loads or fails cleanly, and both readings of the scene give the same answer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static lumora::engine::TypeRegistry* registry = [] {
    auto* r = new lumora::engine::TypeRegistry;
    lumora::engine::RegisterEngineTypes(*r);
    lumora::RegisterAppTypes(*r);
    return r;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  lumora::engine::World world;
  lumora::engine::LoadAssets(
      {{"fuzz.template.json", text}, {"gold.template.json", kGold}, {"card.template.json", kCard}},
      *registry, world.assets());
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return 0;
  lumora::engine::ResolveContext whole(*registry, &world.assets(), nullptr);
  auto plan = lumora::engine::ScenePlan::Resolve(doc, whole);
  lumora::engine::ResolveContext streamed(*registry, &world.assets(), nullptr);
  const bool parsed = lumora::engine::ScenePlan::Parse(text, streamed) != nullptr;
  if (parsed != static_cast<bool>(plan) || streamed.error() != whole.error()) {
    std::fprintf(stderr, "whole: %s\nstreamed: %s\n", whole.error().c_str(),
                 streamed.error().c_str());
    std::abort();
  }
  if (plan) {
    plan->Build(world.CreateScene("Fuzz"));
    world.Frame();
  }
  return 0;
}
