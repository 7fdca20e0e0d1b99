/*
 * Checks a content folder by loading it with the engine's own loaders and gathering problems as
 * text lines. Files are first sorted by name into models, assets and scenes, then loaded in that
 * order into one world, since later kinds are resolved against earlier ones. Shaders are compiled
 * once the assets are in, and the catalog is checked last, only if nothing failed before. Most
 * failures add a line and let the run go on, so one pass can report many problems.
 */
#include "tools/lumora-content/validate.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/packaged_content.h"
#include "engine/content/scene_plan.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/model_asset.h"
#include "engine/render/shader.h"
#include "platform/model/gltf_model_decoder.h"
#include "platform/render/custom_shaders.h"
#include "platform/render/egl_context.h"
#include "src/app/app_types.h"
#include "tools/lumora-content/build.h"

namespace lumora::content_tool {

// Goes through the engine's text reader and copies the characters as raw bytes. On success the old
// contents of `out` are replaced; on failure they are left as they were.
bool ReadBytes(const std::filesystem::path& path, std::vector<std::byte>& out) {
  std::string text;
  if (!engine::ReadTextFile(path, text)) return false;
  const auto* data = reinterpret_cast<const std::byte*>(text.data());
  out.assign(data, data + text.size());
  return true;
}

bool LoadModelFile(engine::World& world, const engine::TypeRegistry& registry,
                   const std::filesystem::path& root, const std::string& name, std::string& error) {
  std::vector<std::byte> bytes;
  if (!ReadBytes(root / name, bytes)) return error = name + ": cannot be read", false;
  const std::filesystem::path folder = (root / name).parent_path();
  // Side files are looked up from the model's folder, not from `root`: props/tree.gltf naming
  // tree.bin reads root/props/tree.bin. `folder` is captured by reference, so the reader is good
  // only during this call.
  const engine::ModelFileReader beside = [&](const std::string& relative,
                                             std::vector<std::byte>& out) {
    return ReadBytes(folder / relative, out);
  };
  return engine::LoadModelAsset(world, registry, bytes, name, "", name, beside, error) != nullptr;
}

namespace {
bool EndsWith(const std::string& s, const std::string& suffix) {
  // The length test must come first: for a name shorter than the suffix the subtraction would wrap
  // around and compare would throw.
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
// Every shader asset compiled for its use on a headless GL context, so a shader that would
// not build on a device fails here, named by its file and asset.
void CheckShaders(const std::vector<engine::ContentFile>& files,
                  const engine::AssetDatabase& assets, std::vector<std::string>& problems) {
  // The context is made at the first shader found, so a folder without shaders needs no GL at all.
  // It is then kept for the remaining files.
  std::unique_ptr<platform::EglContext> gl;
  std::string glError;
  for (const engine::ContentFile& file : files) {
    const auto doc = nlohmann::json::parse(file.text, nullptr, false);
    // With exceptions off, broken JSON parses to a discarded value, which is not an object and is
    // skipped here.
    if (!doc.is_object() || doc.value("type", "") != "Shader") continue;
    // The loaded object is looked up by guid, and by address when the guid finds nothing.
    const engine::DataAsset* asset = assets.Find(doc.value("guid", ""));
    if (!asset) asset = assets.Find(doc.value("address", ""));
    const auto* shader = dynamic_cast<const engine::Shader*>(asset);
    if (!shader) continue;  // it failed to load, and said so
    // `glError` also records that creation was tried, so a failure is not retried for each shader.
    // The last line fills in a message when creation gave none, which keeps that true.
    if (!gl && glError.empty()) {
      gl = platform::EglContext::CreateHeadless(&glError);
      if (gl && !gl->MakeCurrent()) glError = "the GL context cannot be made current";
      if (!gl && glError.empty()) glError = "no GL context";
    }
    // Both tests are needed: when MakeCurrent fails, `gl` is set but unusable. Each shader still
    // gets its own line, so an unchecked shader never passes as a good one.
    if (!gl || !glError.empty()) {
      problems.push_back(file.name + ": $: the shader cannot be compiled here: " + glError);
      continue;
    }
    const std::string error = platform::CustomShaders::Check(*shader, shader->use);
    if (!error.empty()) problems.push_back(file.name + ": $.fields: " + error);
  }
}

}  // namespace

// An empty result means the folder passed. The types, built-in meshes and model decoder are
// registered before any file is read, because the loading below draws on them.
std::vector<std::string> Validate(const std::filesystem::path& root) {
  engine::TypeRegistry registry;
  engine::RegisterEngineTypes(registry);
  RegisterAppTypes(registry);
  engine::World world;
  engine::AddBuiltinMeshes(world);
  engine::ProvideService<engine::ModelDecoder>(world,
                                               std::make_shared<platform::GltfModelDecoder>());
  std::vector<std::string> problems;
  std::vector<engine::ContentFile> assets;
  std::vector<engine::ContentFile> scenes;
  std::vector<std::string> models;
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) return {root.string() + ": $: not a folder"};
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // The generic form uses forward slashes on every platform, so a model's address and the names
    // in messages do not depend on where the tool runs.
    const std::string name = std::filesystem::relative(it->path(), root, ec).generic_string();
    if (engine::IsModelName(name)) {
      models.push_back(name);
      continue;
    }
    const bool isScene = EndsWith(name, ".scene.json");
    if (!isScene && !EndsWith(name, ".asset.json") && !EndsWith(name, ".template.json")) continue;
    engine::ContentFile file{name, {}};
    if (!engine::ReadTextFile(it->path(), file.text)) {
      problems.push_back(name + ": $: cannot be read");
      continue;
    }
    (isScene ? scenes : assets).push_back(std::move(file));
  }
  // Models first, under their paths: assets and scenes may refer to them and their parts.
  std::sort(models.begin(), models.end());
  // Directory order is unspecified, so the sort makes load order and messages repeatable. A model
  // that fails is reported and passed over; files that refer to it may then report problems too.
  for (const std::string& name : models) {
    std::string error;
    if (!LoadModelFile(world, registry, root, name, error)) problems.push_back(error);
  }
  // Catalog media goes in before the assets, so that references to it can be resolved as they
  // load.
  AddManifestMedia(root, registry, world);
  for (auto& p : engine::LoadAssets(assets, registry, world.assets())) problems.push_back(p);
  // This has to follow LoadAssets, as it looks up the loaded shader objects in the same database.
  CheckShaders(assets, world.assets(), problems);
  for (const auto& file : scenes) {
    const auto doc = nlohmann::json::parse(file.text, nullptr, false);
    if (doc.is_discarded()) {
      problems.push_back(file.name + ": $: not valid JSON");
      continue;
    }
    // Each scene gets a fresh context, so an error from one is not carried into the next. The
    // resolved plan is dropped; only whether it resolves matters.
    engine::ResolveContext cx(registry, &world.assets(), nullptr);
    if (!engine::ScenePlan::Resolve(doc, cx)) problems.push_back(file.name + ": " + cx.error());
  }
  // All of it loads together above; the app loads a bundle with only what it can reach, so a
  // reference into a bundle it does not depend on passes there and fails on the device.
  if (problems.empty()) problems = CheckCatalog(root);
  // While anything above has failed the catalog is not checked, so clearing these problems can
  // bring up new ones on the next run.
  return problems;
}

}  // namespace lumora::content_tool
