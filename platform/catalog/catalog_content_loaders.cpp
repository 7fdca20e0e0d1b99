/*
 * Turns catalog entries into scenes and assets of the world, reading their bytes through the
 * BundleFiles of the current load. Install hooks BuildScene and LoadAsset into the catalog's
 * options. Text content goes to the engine's content loader together with a source from SourceFor,
 * which answers each key the text refers to. Models, sprites and sounds take another path: they
 * are decoded straight into the asset database, either for a direct request or while such a
 * reference is being answered. Failures travel back as text in `error`, with `mediaError` carrying
 * the reason for a referenced file that did not decode.
 */
#include "platform/catalog/catalog_content_loaders.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/audio_clip_loader.h"
#include "engine/content/content_loading.h"
#include "engine/content/packaged_content.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/model_asset.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "platform/catalog/media_names.h"
#include "platform/image/file_pixel_source.h"
#include "platform/image/png_codec.h"

namespace lumora::platform {

namespace {

// How files are named in messages: the bundle, then the path inside it.
std::string NameOf(const CatalogEntry& entry) { return entry.bundle + ":" + entry.path; }

}  // namespace

// The returned source holds `files` and `mediaError` by reference, so it must be used up within
// the load that made it. Its result says whether `file` was filled with text to parse, not whether
// the key is known.
engine::AssetFileSource CatalogContentLoaders::SourceFor(const BundleFiles& files,
                                                         std::string& mediaError) {
  return [this, &files, &mediaError](std::string_view key, engine::ContentFile& file) {
    const CatalogEntry* found = files.Find(key);
    // The key may name a part of a model, which has no catalog entry of its own; the second lookup
    // tries the model it belongs to.
    if (!found) found = files.Find(engine::ModelKeyOf(key));
    if (found && (found->type == "model" || found->type == "sprite" || found->type == "media")) {
      // Models, pictures and sounds are not text: decoded into the world's assets here, they
      // are in the database when the reference to them is resolved; one that does not decode
      // leaves the reference unresolved, and its reason is the load's error.
      std::string error;
      const bool loaded = found->type == "model" ? bool(LoadModel(*found, files, error))
                                                 : bool(LoadMedia(*found, files, error));
      // Only the first failure is kept, and the load goes on.
      if (!loaded && mediaError.empty()) mediaError = error;
      // False after a successful decode too: there is no text to hand over, and the reference is
      // met from the database.
      return false;
    }
    // Packaged content is asked only for keys the open bundles do not have, so a bundle's entry
    // wins over a packaged one with the same key.
    if (!found && packaged_) return packaged_->Source(world_.assets(), mediaError)(key, file);
    if (!found || (found->type != "asset" && found->type != "template")) return false;
    file.name = NameOf(*found);
    const auto text = files.Read(*found);
    // A file that cannot be read reads as empty, which the loader reports as broken.
    file.text = text ? std::string(*text) : std::string();
    return true;
  };
}

std::shared_ptr<CatalogContentLoaders> CatalogContentLoaders::Install(
    BundleCatalog::Options& options, std::shared_ptr<const engine::TypeRegistry> registry,
    engine::World& world, std::shared_ptr<const engine::PackagedContent> packaged) {
  auto loaders =
      std::make_shared<CatalogContentLoaders>(std::move(registry), world, std::move(packaged));
  // The callbacks hold a weak reference, so the options do not keep the loaders alive. Locking it
  // inside a callback keeps them alive until that call ends.
  std::weak_ptr<CatalogContentLoaders> weak = loaders;
  options.buildScene = [weak](const CatalogEntry& entry, const BundleFiles& files,
                              engine::Scene& scene, std::string& error) {
    auto self = weak.lock();
    if (!self) return error = "the content loaders are gone", false;
    return self->BuildScene(entry, files, scene, error);
  };
  options.loadAsset = [weak](const CatalogEntry& entry, const BundleFiles& files,
                             std::string& error) -> engine::Ref<engine::Object> {
    auto self = weak.lock();
    if (!self) return error = "the content loaders are gone", nullptr;
    return self->LoadAsset(entry, files, error);
  };
  return loaders;
}

bool CatalogContentLoaders::BuildScene(const CatalogEntry& entry, const BundleFiles& files,
                                       engine::Scene& scene, std::string& error) {
  const auto text = files.Read(entry);
  if (!text) return error = NameOf(entry) + ": $: the bundle has no such file", false;
  std::string mediaError;
  const bool built = engine::BuildSceneText({NameOf(entry), std::string(*text)},
                                            SourceFor(files, mediaError), *registry_, scene, error);
  // A reference left unresolved by a failed decode is only the symptom, so the decode's own
  // message replaces it. When the scene was built all the same, `mediaError` is dropped.
  if (!built && !mediaError.empty()) error = mediaError;
  return built;
}

engine::DataAsset* CatalogContentLoaders::FindLoaded(const CatalogEntry& entry) const {
  // The guid is tried before the address. An entry may have just one of them, and the empty one is
  // skipped.
  for (const std::string* key : {&entry.guid, &entry.address}) {
    if (key->empty()) continue;
    if (engine::DataAsset* loaded = world_.assets().Find(*key)) return loaded;
  }
  return nullptr;
}

engine::Ref<engine::Object> CatalogContentLoaders::LoadAsset(const CatalogEntry& entry,
                                                             const BundleFiles& files,
                                                             std::string& error) {
  // An asset already in the database is returned as it is, without reading the bundle again.
  if (engine::DataAsset* loaded = FindLoaded(entry)) return engine::Ref<engine::Object>(loaded);
  if (entry.type == "asset" || entry.type == "template") return LoadDataAsset(entry, files, error);
  if (entry.type == "model") return LoadModel(entry, files, error);
  // Every remaining type ends up here, and LoadMedia reports those it has no loader for.
  return LoadMedia(entry, files, error);
}

engine::Ref<engine::Object> CatalogContentLoaders::LoadMedia(const CatalogEntry& entry,
                                                             const BundleFiles& files,
                                                             std::string& error) {
  // Checked again because SourceFor calls this method directly, without passing through LoadAsset.
  // Two references to one sprite thus decode it once.
  if (engine::DataAsset* loaded = FindLoaded(entry)) return engine::Ref<engine::Object>(loaded);
  const auto bytes = files.Read(entry);
  if (!bytes) return error = NameOf(entry) + ": $: the bundle has no such file", nullptr;
  if (entry.type == "sprite") return LoadSprite(entry, *bytes, error);
  if (entry.type == "media") return LoadSound(entry, *bytes, error);
  error = NameOf(entry) + ": $: no loader for " + entry.type + " entries";
  return nullptr;
}

engine::Ref<engine::Object> CatalogContentLoaders::LoadDataAsset(const CatalogEntry& entry,
                                                                 const BundleFiles& files,
                                                                 std::string& error) {
  // One key stands for the entry both as the start of the load and in the lookup after it; the
  // address is preferred when there is one.
  const std::string& key = entry.address.empty() ? entry.guid : entry.address;
  std::string mediaError;
  engine::AssetFileSource inBundles = SourceFor(files, mediaError);
  // The entry's own file is read even when another entry of the catalog claims its key.
  engine::AssetFileSource source = [&](std::string_view wanted, engine::ContentFile& file) {
    // Both names of the entry lead to its own file: with guid "g1" and address "ui/menu", a
    // reference to either reads the same text. Other keys go on to the bundles and the packaged
    // content.
    if (wanted == entry.guid || wanted == entry.address) {
      const auto text = files.Read(entry);
      file = {NameOf(entry), text ? std::string(*text) : std::string()};
      return true;
    }
    return inBundles(wanted, file);
  };
  if (!engine::LoadAssetClosure({key}, source, *registry_, world_.assets(), error)) {
    if (!mediaError.empty()) error = mediaError;
    return nullptr;
  }
  // A load without errors does not prove that the file declared this key, so the result is looked
  // up rather than assumed.
  engine::DataAsset* loaded = world_.assets().Find(key);
  if (!loaded) {
    error = NameOf(entry) + ": $: the file does not declare '" + key + "'";
    return nullptr;
  }
  return engine::Ref<engine::Object>(loaded);
}

engine::Ref<engine::Object> CatalogContentLoaders::LoadSprite(const CatalogEntry& entry,
                                                              std::string_view bytes,
                                                              std::string& error) {
  if (!IsPngName(entry.path)) {
    error = NameOf(entry) + ": $: a sprite must be a PNG file";
    return nullptr;
  }
  PngResult png =
      DecodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!png.image) {
    error = NameOf(entry) + ": $: " + png.error;
    return nullptr;
  }
  engine::AssetDatabase& assets = world_.assets();
  auto texture = std::make_unique<engine::Texture>(std::move(*png.image));
  texture->SetName(entry.path);
  // Nothing reads a sprite's pixels on the CPU once they are on the GPU: the texture keeps the
  // file's bytes (a fraction of the picture's size) and decodes them again if it must.
  texture->readable = false;
  // The bytes are copied because `bytes` is a view into the bundle, valid only during this load,
  // while the texture may decode them later.
  texture->SetPixelSource(FilePixelSource(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
  // The texture has no key of its own: it is reached through its sprite.
  engine::DataAsset* addedTexture = assets.Add(std::move(texture));
  auto sprite = std::make_unique<engine::Sprite>();
  sprite->SetName(entry.path);
  sprite->SetWholeTexture(
      engine::Ref<engine::Texture>(static_cast<engine::Texture*>(addedTexture)));
  // The texture had to be added first, as the sprite refers to it. Only the sprite gets the
  // entry's keys, and these may be taken by another asset.
  engine::DataAsset* added = assets.Add(std::move(sprite), entry.guid, entry.address);
  if (!added) {
    // The texture is in the database by now without a key, so it is taken out again when its
    // sprite is refused.
    assets.Unload(*addedTexture);
    error = NameOf(entry) + ": $: its guid or address is already in use";
    return nullptr;
  }
  return engine::Ref<engine::Object>(added);
}

engine::Ref<engine::Object> CatalogContentLoaders::LoadModel(const CatalogEntry& entry,
                                                             const BundleFiles& files,
                                                             std::string& error) {
  if (engine::DataAsset* loaded = FindLoaded(entry)) return engine::Ref<engine::Object>(loaded);
  const auto bytes = files.Read(entry);
  if (!bytes) return error = NameOf(entry) + ": $: the bundle has no such file", nullptr;
  // For "models/ship/ship.gltf" the folder is "models/ship", so "hull.bin" is read as
  // "models/ship/hull.bin". A model at the top of the bundle has an empty folder, and joining that
  // would give "/hull.bin", which no bundle contains. The generic form keeps forward slashes on
  // every platform, as bundle paths have them.
  const std::string folder = std::filesystem::path(entry.path).parent_path().generic_string();
  const engine::ModelFileReader beside = [&](const std::string& relative,
                                             std::vector<std::byte>& out) {
    // Paths are matched exactly and not normalised, so a reference containing ".." finds nothing:
    // BundleFile::Parse accepts no such path.
    const auto file = files.Read(entry.bundle, folder.empty() ? relative : folder + "/" + relative);
    if (!file) return false;
    const auto* data = reinterpret_cast<const std::byte*>(file->data());
    out.assign(data, data + file->size());
    return true;
  };
  engine::SceneTemplate* model = engine::LoadModelAsset(
      world_, *registry_, std::as_bytes(std::span(bytes->data(), bytes->size())), NameOf(entry),
      entry.guid, entry.address, beside, error);
  return model ? engine::Ref<engine::Object>(model) : engine::Ref<engine::Object>();
}

engine::Ref<engine::Object> CatalogContentLoaders::LoadSound(const CatalogEntry& entry,
                                                             std::string_view bytes,
                                                             std::string& error) {
  // Sounds are the only media entries handled, and the file's name decides before anything is
  // decoded.
  if (!IsSoundName(entry.path)) {
    error = NameOf(entry) + ": $: no loader for this media file (sounds are WAV or Ogg files)";
    return nullptr;
  }
  engine::AudioClip* clip =
      engine::LoadAudioClipAsset(world_, std::as_bytes(std::span(bytes.data(), bytes.size())),
                                 NameOf(entry), entry.guid, entry.address, error);
  return clip ? engine::Ref<engine::Object>(clip) : engine::Ref<engine::Object>();
}

}  // namespace lumora::platform
