/*
 * Finds out which files a scene or a set of keys depends on and gets them loaded before they are
 * needed. BuildSceneText parses the scene, and the callback it passes to the parser runs
 * LoadAssetClosure on the keys it receives. That function uses the two collectors to follow
 * references from file to file, then gives everything found to LoadAssets as one batch.
 */
#include "engine/content/content_loading.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/scene_plan.h"
#include "engine/core/asset_database.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace lumora::engine {

void CollectAssetKeys(const nlohmann::json& j, std::vector<std::string>& out) {
  if (j.is_object()) {
    // Only an object whose single member is a string "asset" is a reference. With a second member
    // beside it, the object is searched like any other.
    if (j.size() == 1 && j.contains("asset") && j["asset"].is_string()) {
      out.push_back(j["asset"].get<std::string>());
      return;
    }
    for (const auto& [key, value] : j.items()) CollectAssetKeys(value, out);
  } else if (j.is_array()) {
    for (const auto& value : j) CollectAssetKeys(value, out);
  }
}

void CollectTemplateKeys(const nlohmann::json& doc, std::vector<std::string>& out) {
  if (!doc.is_object()) return;
  // A work list takes the place of recursion through nested children, so the keys do not come out
  // in document order.
  std::vector<const nlohmann::json*> lists;
  if (auto it = doc.find("objects"); it != doc.end()) lists.push_back(&*it);
  while (!lists.empty()) {
    const nlohmann::json* list = lists.back();
    lists.pop_back();
    if (!list->is_array()) continue;
    for (const auto& object : *list) {
      if (!object.is_object()) continue;
      if (auto t = object.find("template"); t != object.end() && t->is_string()) {
        out.push_back(t->get<std::string>());
      }
      if (auto c = object.find("children"); c != object.end()) lists.push_back(&*c);
    }
  }
}

bool LoadAssetClosure(std::vector<std::string> keys, const AssetFileSource& source,
                      const TypeRegistry& registry, AssetDatabase& assets, std::string& error) {
  std::vector<ContentFile> files;
  while (!keys.empty()) {
    const std::string key = std::move(keys.back());
    keys.pop_back();
    if (assets.Find(key)) continue;
    ContentFile file;
    if (!source || !source(key, file)) continue;
    // A guid and an address can lead to the same file. Skipping a file already taken also ends
    // reference cycles, since its keys are not queued again.
    const bool seen = std::any_of(files.begin(), files.end(),
                                  [&](const ContentFile& f) { return f.name == file.name; });
    if (seen) continue;
    // Text that does not parse yields no keys, but the file still joins the batch so that
    // LoadAssets reports it.
    const auto doc = nlohmann::json::parse(file.text, nullptr, false);
    CollectAssetKeys(doc, keys);
    CollectTemplateKeys(doc, keys);
    files.push_back(std::move(file));
  }
  const auto problems = LoadAssets(files, registry, assets);
  if (!problems.empty()) error = problems.front();
  return problems.empty();
}

bool BuildSceneText(const ContentFile& file, const AssetFileSource& source,
                    const TypeRegistry& registry, Scene& scene, std::string& error) {
  AssetDatabase& assets = scene.world().assets();
  // The context points at the same database that the callback below fills during the parse.
  ResolveContext cx(registry, &assets, nullptr);
  auto plan = ScenePlan::Parse(file.text, cx, [&](std::vector<std::string> keys) {
    return LoadAssetClosure(std::move(keys), source, registry, assets, error);
  });
  if (!plan) {
    // A message already written by LoadAssetClosure stays unless the context itself has failed.
    if (cx.failed()) error = file.name + ": " + cx.error();
    return false;
  }
  plan->Build(scene);
  return true;
}

}  // namespace lumora::engine
