/*
 * Indexes a content folder once, at construction, and then serves scenes, assets and models from
 * that index. Text files are found by guid or address and models by relative path. Loads of text
 * content go through the callback made by Source, which the loader asks for each key it still
 * needs. Models take a side road: the callback loads them straight into the database and keeps the
 * reason of a failure in a separate string, which the callers then prefer over the loader's own
 * message.
 */
#include "engine/content/packaged_content.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <span>
#include <sstream>

#include "engine/content/content_loading.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/model_asset.h"

namespace lumora::engine {

// Binary mode keeps the bytes as they are, which matters because models and the files beside them
// are read through here too.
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

}  // namespace

PackagedContent::PackagedContent(std::filesystem::path root,
                                 std::shared_ptr<const TypeRegistry> registry)
    : root_(std::move(root)), registry_(std::move(registry)) {
  std::error_code ec;
  // A missing folder is no problem entry: the index stays empty and later lookups by key fail.
  if (!std::filesystem::is_directory(root_, ec)) return;
  // With the error code a directory that cannot be read ends the walk instead of throwing; what
  // was indexed up to then is kept.
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (it->is_regular_file(ec) && IsModelName(file)) {
      models_.emplace(std::filesystem::relative(it->path(), root_, ec).generic_string(),
                      it->path());
      continue;
    }
    if (!it->is_regular_file(ec) ||
        !(EndsWith(file, ".asset.json") || EndsWith(file, ".template.json")))
      continue;
    const std::string name = std::filesystem::relative(it->path(), root_, ec).generic_string();
    std::string text;
    if (!ReadTextFile(it->path(), text)) {
      indexProblems_.push_back(name + ": $: cannot be read");
      continue;
    }
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // is skipped below.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) continue;  // reported when it is loaded
    // Both keys lead to the same file, so a reference may use either. When two files claim a key,
    // the one met first keeps it and the other is noted as a problem.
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
    // Whole path parts are compared, so "a..b" is an ordinary name while "../x" is refused before
    // it can lead out of the root.
    if (part == ".." || part == ".") return {};
  }
  std::filesystem::path file = root_ / relative;
  // Appended to the name rather than set as an extension, so "scenes/App.v2" becomes
  // "scenes/App.v2.scene.json" and keeps its own dot.
  file += ".scene.json";
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) ? file : std::filesystem::path{};
}

AssetFileSource PackagedContent::Source(AssetDatabase& assets, std::string& modelError) const {
  // The callback keeps references to this object, the database and the error string, so it must
  // not outlive any of them.
  return [this, &assets, &modelError](std::string_view key, ContentFile& file) {
    const std::string model(ModelKeyOf(key));
    if (models_.count(model)) {
      // Models are not text: loaded here, they are in the database when the reference to
      // them is resolved.
      std::string error;
      // The result is false even after a successful load, since there is no text to hand over.
      // Only the first model failure is kept.
      if (!LoadModel(assets, model, error) && modelError.empty()) modelError = error;
      return false;
    }
    auto it = byKey_.find(std::string(key));
    if (it == byKey_.end()) return false;
    file.name = std::filesystem::relative(it->second, root_).generic_string();
    // An unreadable file reads as empty, which the loader reports as broken.
    if (!ReadTextFile(it->second, file.text)) file.text.clear();
    return true;
  };
}

bool PackagedContent::LoadModel(AssetDatabase& assets, const std::string& path,
                                std::string& error) const {
  if (assets.Find(path)) return true;
  // Throws for a path that is not indexed, so callers check models_ first.
  const std::filesystem::path& file = models_.at(path);
  std::string text;
  if (!ReadTextFile(file, text)) return error = path + ": cannot be read", false;
  const std::filesystem::path folder = file.parent_path();
  // Names are taken relative to the model's own folder. The callback refers to locals and is valid
  // only during this call.
  const ModelFileReader beside = [&](const std::string& relative, std::vector<std::byte>& out) {
    std::string bytes;
    if (!ReadTextFile(folder / relative, bytes)) return false;
    const auto* data = reinterpret_cast<const std::byte*>(bytes.data());
    out.assign(data, data + bytes.size());
    return true;
  };
  return LoadModelAsset(assets.world(), *registry_,
                        std::as_bytes(std::span(text.data(), text.size())), path, "", path, beside,
                        error) != nullptr;
}

bool PackagedContent::LoadAsset(AssetDatabase& assets, std::string_view key,
                                std::string& error) const {
  if (assets.Find(key)) return true;
  const std::string model(ModelKeyOf(key));
  if (models_.count(model)) {
    if (!LoadModel(assets, model, error)) return false;
    // The key may name a part of the model, so it is looked up again: the model can load well and
    // still lack that part.
    if (assets.Find(key)) return true;
    error = "no asset '" + std::string(key) + "' in " + model;
    return false;
  }
  if (!byKey_.count(std::string(key))) {
    error = "no asset '" + std::string(key) + "' in " + root_.generic_string();
    return false;
  }
  std::string modelError;
  const bool loaded =
      LoadAssetClosure({std::string(key)}, Source(assets, modelError), *registry_, assets, error);
  // The callback answers false for a broken model just as for an unknown key, so the model's own
  // reason replaces the loader's message.
  if (!loaded && !modelError.empty()) error = modelError;
  return loaded;
}

bool PackagedContent::LoadReferencedAssets(AssetDatabase& assets, const nlohmann::json& doc,
                                           std::string& error) const {
  std::vector<std::string> keys;
  // Templates are named differently from asset references, so their keys are collected separately
  // into the same list.
  CollectAssetKeys(doc, keys);
  CollectTemplateKeys(doc, keys);
  std::string modelError;
  const bool loaded =
      LoadAssetClosure(std::move(keys), Source(assets, modelError), *registry_, assets, error);
  if (!loaded && !modelError.empty()) error = modelError;
  return loaded;
}

bool PackagedContent::BuildScene(std::string_view path, Scene& scene, std::string& error) const {
  const std::filesystem::path file = ScenePath(path);
  const std::string name = std::string(path) + ".scene.json";
  std::string text;
  // A refused path and an unreadable file give the same message, worded with the scene path and
  // not with a place on disk.
  if (file.empty() || !ReadTextFile(file, text)) {
    error = name + ": $: cannot be read";
    return false;
  }
  std::string modelError;
  const bool built =
      BuildSceneText({name, std::move(text)}, Source(scene.world().assets(), modelError),
                     *registry_, scene, error);
  if (!built && !modelError.empty()) error = modelError;
  return built;
}

}  // namespace lumora::engine
