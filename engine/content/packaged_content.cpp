#include "engine/content/packaged_content.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/asset_loader.h"
#include "engine/content/scene_plan.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"

namespace lumora::engine {

bool ReadTextFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return static_cast<bool>(in) || in.eof();
}

namespace {

bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Every {"asset": "key"} in a document.
void CollectAssetKeys(const nlohmann::json& j, std::vector<std::string>& out) {
  if (j.is_object()) {
    if (j.size() == 1 && j.contains("asset") && j["asset"].is_string()) {
      out.push_back(j["asset"].get<std::string>());
      return;
    }
    for (const auto& [key, value] : j.items()) CollectAssetKeys(value, out);
  } else if (j.is_array()) {
    for (const auto& value : j) CollectAssetKeys(value, out);
  }
}

}  // namespace

PackagedContent::PackagedContent(std::filesystem::path root,
                                 std::shared_ptr<const TypeRegistry> registry)
    : root_(std::move(root)), registry_(std::move(registry)) {
  std::error_code ec;
  if (!std::filesystem::is_directory(root_, ec)) return;
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (!it->is_regular_file(ec) ||
        !(EndsWith(file, ".asset.json") || EndsWith(file, ".template.json")))
      continue;
    const std::string name = std::filesystem::relative(it->path(), root_, ec).generic_string();
    std::string text;
    if (!ReadTextFile(it->path(), text)) {
      indexProblems_.push_back(name + ": $: cannot be read");
      continue;
    }
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) continue;  // reported when it is loaded
    for (const char* key : {"guid", "address"}) {
      if (!doc.contains(key) || !doc[key].is_string()) continue;
      if (!byKey_.emplace(doc[key].get<std::string>(), it->path()).second) {
        indexProblems_.push_back(name + ": $." + key + ": '" + doc[key].get<std::string>() +
                                 "' is already used by another file");
      }
    }
  }
}

std::filesystem::path PackagedContent::ScenePath(std::string_view path) const {
  const std::filesystem::path relative{std::string(path)};
  if (path.empty() || relative.is_absolute()) return {};
  for (const auto& part : relative) {
    if (part == ".." || part == ".") return {};
  }
  std::filesystem::path file = root_ / relative;
  file += ".scene.json";
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) ? file : std::filesystem::path{};
}

bool PackagedContent::LoadClosure(AssetDatabase& assets, std::vector<std::string> keys,
                                  std::string& error) const {
  std::vector<ContentFile> files;
  std::vector<std::filesystem::path> seen;
  while (!keys.empty()) {
    const std::string key = std::move(keys.back());
    keys.pop_back();
    if (assets.Find(key)) continue;
    auto it = byKey_.find(key);
    if (it == byKey_.end()) continue;  // the loader names the missing reference
    if (std::find(seen.begin(), seen.end(), it->second) != seen.end()) continue;
    seen.push_back(it->second);
    ContentFile file{std::filesystem::relative(it->second, root_).generic_string(), {}};
    if (!ReadTextFile(it->second, file.text)) {
      error = file.name + ": $: cannot be read";
      return false;
    }
    CollectAssetKeys(nlohmann::json::parse(file.text, nullptr, false), keys);
    files.push_back(std::move(file));
  }
  const auto problems = LoadAssets(files, *registry_, assets);
  if (!problems.empty()) error = problems.front();
  return problems.empty();
}

bool PackagedContent::LoadAsset(AssetDatabase& assets, std::string_view key,
                                std::string& error) const {
  if (assets.Find(key)) return true;
  if (!byKey_.count(std::string(key))) {
    error = "no asset '" + std::string(key) + "' in " + root_.generic_string();
    return false;
  }
  return LoadClosure(assets, {std::string(key)}, error);
}

bool PackagedContent::LoadReferencedAssets(AssetDatabase& assets, const nlohmann::json& doc,
                                           std::string& error) const {
  std::vector<std::string> keys;
  CollectAssetKeys(doc, keys);
  return LoadClosure(assets, std::move(keys), error);
}

bool PackagedContent::BuildScene(std::string_view path, Scene& scene, std::string& error) const {
  const std::filesystem::path file = ScenePath(path);
  const std::string name = std::string(path) + ".scene.json";
  std::string text;
  if (file.empty() || !ReadTextFile(file, text)) {
    error = name + ": $: cannot be read";
    return false;
  }
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = name + ": $: not valid JSON";
    return false;
  }
  if (!LoadReferencedAssets(scene.world().assets(), doc, error)) return false;
  ResolveContext cx(*registry_, &scene.world().assets(), nullptr);
  auto plan = ScenePlan::Resolve(doc, cx);
  if (!plan) {
    error = name + ": " + cx.error();
    return false;
  }
  plan->Build(scene);
  return true;
}

}  // namespace lumora::engine
