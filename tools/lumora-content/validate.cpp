#include "tools/lumora-content/validate.h"

#include <nlohmann/json.hpp>

#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/packaged_content.h"
#include "engine/content/scene_plan.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/world.h"
#include "src/app/app_types.h"
#include "tools/lumora-content/build.h"

namespace lumora::content_tool {

namespace {
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

std::vector<std::string> Validate(const std::filesystem::path& root) {
  engine::TypeRegistry registry;
  engine::RegisterEngineTypes(registry);
  RegisterAppTypes(registry);
  engine::World world;
  std::vector<std::string> problems;
  std::vector<engine::ContentFile> assets;
  std::vector<engine::ContentFile> scenes;
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) return {root.string() + ": $: not a folder"};
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = std::filesystem::relative(it->path(), root, ec).generic_string();
    const bool isScene = EndsWith(name, ".scene.json");
    if (!isScene && !EndsWith(name, ".asset.json") && !EndsWith(name, ".template.json")) continue;
    engine::ContentFile file{name, {}};
    if (!engine::ReadTextFile(it->path(), file.text)) {
      problems.push_back(name + ": $: cannot be read");
      continue;
    }
    (isScene ? scenes : assets).push_back(std::move(file));
  }
  AddManifestMedia(root, world);
  for (auto& p : engine::LoadAssets(assets, registry, world.assets())) problems.push_back(p);
  for (const auto& file : scenes) {
    const auto doc = nlohmann::json::parse(file.text, nullptr, false);
    if (doc.is_discarded()) {
      problems.push_back(file.name + ": $: not valid JSON");
      continue;
    }
    engine::ResolveContext cx(registry, &world.assets(), nullptr);
    if (!engine::ScenePlan::Resolve(doc, cx)) problems.push_back(file.name + ": " + cx.error());
  }
  return problems;
}

}  // namespace lumora::content_tool
