/*
 * Turns a content folder into the packaged and remote folders that get served, refusing input that
 * would not load. The manifest is read once into bundle specs that hold each file's bytes beside
 * its catalog entry. The check loads those bytes into a fresh world per bundle, and the build then
 * packs the same bytes, so a bundle carries exactly what was checked. Problems from the manifest
 * and the bundle checks gather in one list that drops repeats, and the output folder is touched
 * only while that list is empty. AddManifestMedia shares the reading and loading steps but
 * discards their problems.
 */
#include "tools/lumora-content/build.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <span>

#include "engine/audio/audio_clip_loader.h"
#include "engine/audio/audio_decoder.h"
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
#include "engine/render/sprite.h"
#include "platform/audio/sndfile_audio_decoder.h"
#include "platform/catalog/bundle_file.h"
#include "platform/catalog/catalog_file.h"
#include "platform/catalog/media_names.h"
#include "platform/crypto/sha256.h"
#include "platform/image/png_codec.h"
#include "platform/model/gltf_model_decoder.h"
#include "src/app/app_types.h"
#include "tools/lumora-content/validate.h"

namespace lumora::content_tool {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Relative to the source folder, and also the "file" part of problem lines about the manifest.
constexpr const char* kManifest = "catalog/bundles.json";

// The size test must come first: without it the subtraction would wrap for a string shorter than
// the suffix, such as "a" against ".bin".
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The type comes from the name alone; the content is not looked at. JPEG names count as sprites so
// that CheckMedia can answer with its PNG message, and any other name falls through to "media",
// where CheckMedia turns away what is neither a sound nor a .bin buffer.
std::string TypeOf(std::string_view path) {
  if (EndsWith(path, ".scene.json")) return "scene";
  if (EndsWith(path, ".asset.json")) return "asset";
  if (EndsWith(path, ".template.json")) return "template";
  if (engine::IsModelName(path)) return "model";
  if (platform::IsPngName(path) || EndsWith(path, ".jpg") || EndsWith(path, ".jpeg"))
    return "sprite";
  return "media";
}

// The id becomes part of a bundle's file name and URL, so separators, dots and spaces are refused.
// The ranges are spelled out to keep the test independent of the locale. Refusing an empty id also
// catches a missing or non-string one, which ReadManifest turns into "".
bool IsBundleId(const std::string& id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

// `text` holds the file's raw bytes, for binary files such as PNG too; the checks view it as bytes
// and Build packs it unchanged.
struct BundleFileSpec {
  platform::CatalogEntry entry;
  std::string text;
};

// `dependencies` lists only the direct ones; Closure follows them further. An id in it may name no
// bundle until CheckBundles has looked.
struct BundleSpec {
  std::string id;
  std::vector<std::string> dependencies;
  std::vector<BundleFileSpec> files;
};

// Keeps lines in the order they were first added. Repeats are expected: a bundle's models and
// assets are loaded again for each bundle that depends on it, so one broken model would otherwise
// be listed several times.
class Problems {
 public:
  void Add(std::string line) {
    // The set takes its own copy, so the line can still be moved into the list afterwards.
    if (seen_.insert(line).second) lines_.push_back(std::move(line));
  }
  std::vector<std::string>& lines() { return lines_; }

 private:
  std::set<std::string> seen_;
  std::vector<std::string> lines_;
};

// Sprites and sounds are decoded the way the app will decode them, so a file the app
// cannot show or play never ships.
void CheckMedia(const BundleFileSpec& f, Problems& problems) {
  const std::string name = "catalog/" + f.entry.path;
  if (f.entry.type == "sprite") {
    if (!platform::IsPngName(f.entry.path)) {
      problems.Add(name + ": $: a sprite must be a PNG file");
      return;
    }
    const auto png = platform::DecodePng(
        std::span(reinterpret_cast<const std::uint8_t*>(f.text.data()), f.text.size()));
    if (!png.image) problems.Add(name + ": $: " + png.error);
  } else if (f.entry.type == "media") {
    // A .gltf model's buffers ride along as plain files; the model's own check reads them.
    if (EndsWith(f.entry.path, ".bin")) return;
    if (!platform::IsSoundName(f.entry.path)) {
      problems.Add(name +
                   ": $: a bundle carries only PNG sprites, WAV or Ogg sounds, glTF models and "
                   "their .bin buffers");
      return;
    }
    platform::SndfileAudioDecoder decoder;
    auto decoded = decoder.Decode(std::as_bytes(std::span(f.text.data(), f.text.size())), name);
    if (!decoded) problems.Add(name + ": $: " + decoded.error);
  }
}

// Has three outcomes: a missing key gives an empty string, a value of another type gives nullopt
// plus a problem, and a string gives itself. A caller can thus tell "not given" from "malformed",
// while an explicit "" counts as not given.
std::optional<std::string> ReadString(const json& j, const char* key, const std::string& where,
                                      Problems& problems) {
  auto it = j.find(key);
  if (it == j.end()) return std::string();
  if (!it->is_string()) {
    problems.Add(std::string(kManifest) + ": " + where + "." + key + ": expected a string");
    return std::nullopt;
  }
  return it->get<std::string>();
}

// Reads the manifest and the files it names; problems go to `problems`.
std::vector<BundleSpec> ReadManifest(const fs::path& src, Problems& problems) {
  std::vector<BundleSpec> bundles;
  std::string text;
  if (!engine::ReadTextFile(src / kManifest, text)) return bundles;  // no remote content
  // The last argument turns exceptions off, so a syntax error comes back as a discarded value and
  // is reported like other problems.
  const json doc = json::parse(text, nullptr, false);
  auto fail = [&](const std::string& where, const std::string& reason) {
    problems.Add(std::string(kManifest) + ": " + where + ": " + reason);
  };
  // The comma reports the problem first and then returns the list, which is still empty here.
  if (doc.is_discarded()) return fail("$", "not valid JSON"), bundles;
  if (!doc.is_object() || !doc.contains("bundles") || !doc["bundles"].is_array()) {
    return fail("$", "expected {\"bundles\": [...]}"), bundles;
  }
  std::set<std::string> ids;
  // Indexes rather than iterators, because messages name the position, as in
  // "$.bundles[2].files[0].path". The list is sorted only after this loop, so the numbers match
  // the manifest's own order.
  for (std::size_t b = 0; b < doc["bundles"].size(); ++b) {
    const json& bj = doc["bundles"][b];
    const std::string at = "$.bundles[" + std::to_string(b) + "]";
    if (!bj.is_object()) {
      fail(at, "expected an object");
      continue;
    }
    // An unknown member is reported but does not stop the reading, so one run can show further
    // problems of the same bundle.
    for (const auto& [key, value] : bj.items()) {
      if (key != "id" && key != "dependencies" && key != "files") {
        fail(at + "." + key, "unknown member '" + key + "' of a bundle");
      }
    }
    BundleSpec spec;
    spec.id = bj.value("id", json()).is_string() ? bj["id"].get<std::string>() : "";
    if (!IsBundleId(spec.id)) {
      fail(at + ".id", "a bundle id is 1 to 64 letters, digits, '-' or '_'");
      continue;
    }
    // A duplicate is reported yet still read, which lets its files be checked too; the recorded
    // problem is enough to stop the build.
    if (!ids.insert(spec.id).second) fail(at + ".id", "duplicate bundle id '" + spec.id + "'");
    if (auto d = bj.find("dependencies"); d != bj.end()) {
      // The list is taken whole or not at all. Whether the ids exist is left to CheckBundles,
      // since a bundle may depend on one that appears later in the manifest.
      if (!d->is_array() ||
          !std::all_of(d->begin(), d->end(), [](auto& x) { return x.is_string(); })) {
        fail(at + ".dependencies", "expected a list of bundle ids");
      } else {
        for (const auto& x : *d) spec.dependencies.push_back(x.get<std::string>());
      }
    }
    auto files = bj.find("files");
    if (files == bj.end() || !files->is_array()) {
      fail(at + ".files", "expected a list of files");
      continue;
    }
    for (std::size_t f = 0; f < files->size(); ++f) {
      const json& fj = (*files)[f];
      const std::string fat = at + ".files[" + std::to_string(f) + "]";
      if (!fj.is_object()) {
        fail(fat, "expected an object");
        continue;
      }
      for (const auto& [key, value] : fj.items()) {
        if (key != "path" && key != "address" && key != "guid" && key != "labels") {
          fail(fat + "." + key, "unknown member '" + key + "' of a file");
        }
      }
      // All three are read before any is tested, so a file with several malformed members gets a
      // line for each.
      auto path = ReadString(fj, "path", fat, problems);
      auto address = ReadString(fj, "address", fat, problems);
      auto guid = ReadString(fj, "guid", fat, problems);
      if (!path || !address || !guid) continue;
      // Must stay ahead of the read below, which joins this path to the catalog folder.
      if (!platform::IsSafeRelativePath(*path)) {
        fail(fat + ".path", "not a safe relative path");
        continue;
      }
      BundleFileSpec file;
      file.entry.path = *path;
      file.entry.bundle = spec.id;
      file.entry.type = TypeOf(*path);
      file.entry.address = *address;
      file.entry.guid = *guid;
      if (auto l = fj.find("labels"); l != fj.end()) {
        if (!l->is_array() ||
            !std::all_of(l->begin(), l->end(), [](auto& x) { return x.is_string(); })) {
          fail(fat + ".labels", "expected a list of strings");
        } else {
          for (const auto& x : *l) file.entry.labels.push_back(x.get<std::string>());
          // Labels go into the catalog, so sorting keeps their order in the manifest from changing
          // its bytes.
          std::sort(file.entry.labels.begin(), file.entry.labels.end());
        }
      }
      if (!engine::ReadTextFile(src / "catalog" / *path, file.text)) {
        problems.Add("catalog/" + *path + ": $: cannot be read");
        continue;
      }
      // Keys have one source per type: assets and templates carry them in their own JSON, while
      // scenes, models and media have them only in the manifest and need at least one.
      const bool isAsset = file.entry.type == "asset" || file.entry.type == "template";
      if (isAsset) {
        // An asset's keys are its own; the manifest adds labels only.
        if (!address->empty() || !guid->empty()) {
          fail(fat, "an asset or template takes its address and guid from its file");
          continue;
        }
        const json asset = json::parse(file.text, nullptr, false);
        if (asset.is_object()) {
          if (asset.contains("address") && asset["address"].is_string()) {
            file.entry.address = asset["address"].get<std::string>();
          }
          if (asset.contains("guid") && asset["guid"].is_string()) {
            file.entry.guid = asset["guid"].get<std::string>();
          }
        }  // a broken file is reported when it is checked
      } else if (address->empty() && guid->empty()) {
        fail(fat, "a scene or media file needs an address or a guid");
        continue;
      }
      spec.files.push_back(std::move(file));
    }
    // This and the sort of bundles below make the result independent of the order in which the
    // manifest lists things.
    std::sort(spec.files.begin(), spec.files.end(),
              [](auto& a, auto& b) { return a.entry.path < b.entry.path; });
    bundles.push_back(std::move(spec));
  }
  std::sort(bundles.begin(), bundles.end(), [](auto& a, auto& b) { return a.id < b.id; });
  return bundles;
}

// The bundle's sounds, decoded into `world`'s assets under their keys as the app's catalog
// loaders decode them, and a sprite under each picture's key, so that content referring to them
// resolves. A sound that does not decode is left out (CheckMedia reports it).
void AddMedia(const BundleSpec& bundle, engine::World& world) {
  // Called once per bundle on the same world, so the decoder is provided on the first call and
  // reused after that.
  if (!engine::GetService<engine::AudioDecoder>(world)) {
    engine::ProvideService<engine::AudioDecoder>(world,
                                                 std::make_shared<platform::SndfileAudioDecoder>());
  }
  for (const auto& f : bundle.files) {
    // Content refers to a picture by its key only; checking the pixels is the build's job.
    if (f.entry.type == "sprite") {
      auto sprite = std::make_unique<engine::Sprite>();
      sprite->SetName(f.entry.path);
      world.assets().Add(std::move(sprite), f.entry.guid, f.entry.address);
      continue;
    }
    if (f.entry.type != "media" || !platform::IsSoundName(f.entry.path)) continue;
    std::string error;
    engine::LoadAudioClipAsset(world, std::as_bytes(std::span(f.text.data(), f.text.size())),
                               "catalog/" + f.entry.path, f.entry.guid, f.entry.address, error);
  }
}

// Declared ahead because AddManifestMedia calls it before its body appears. Both unnamed namespace
// blocks are one namespace within this source file, so this and the later definition are the same
// function.
void AddBundleModels(const std::vector<BundleSpec>& bundles, const std::set<std::string>& reach,
                     const engine::TypeRegistry& registry, engine::World& world,
                     Problems& problems);

}  // namespace

// Counts every bundle as reachable, so content may refer across bundles whatever their
// dependencies say. CheckBundles is the stricter one, loading only what a bundle depends on.
void AddManifestMedia(const fs::path& src, const engine::TypeRegistry& registry,
                      engine::World& world) {
  Problems ignored;  // the build reports them
  const std::vector<BundleSpec> bundles = ReadManifest(src, ignored);
  std::set<std::string> all;
  for (const auto& bundle : bundles) {
    AddMedia(bundle, world);
    all.insert(bundle.id);
  }
  AddBundleModels(bundles, all, registry, world, ignored);
}

namespace {

// The bundle and the bundles it needs, each once.
void Closure(const std::vector<BundleSpec>& bundles, const std::string& id,
             std::set<std::string>& out) {
  // The insert doubles as the visited mark, which ends cycles: with A needing B and B needing A,
  // the third call finds A present and returns. An unknown id stays in the set but matches no
  // bundle, so later loops pass over it.
  if (!out.insert(id).second) return;
  for (const auto& b : bundles) {
    if (b.id == id) {
      for (const auto& d : b.dependencies) Closure(bundles, d, out);
    }
  }
}

// Gives paths relative to `root`, sorted because directory iteration has no fixed order. A missing
// folder gives an empty list, and a file that cannot be read is left out.
std::vector<engine::ContentFile> PackagedAssets(const fs::path& root) {
  std::vector<engine::ContentFile> files;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return files;
  std::vector<fs::path> paths;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file(ec) &&
        (EndsWith(name, ".asset.json") || EndsWith(name, ".template.json")))
      paths.push_back(it->path());
  }
  std::sort(paths.begin(), paths.end());
  for (const auto& p : paths) {
    engine::ContentFile file{fs::relative(p, root).generic_string(), {}};
    if (engine::ReadTextFile(p, file.text)) files.push_back(std::move(file));
  }
  return files;
}

// Loads the models of the reachable bundles as the app will, each reading its other files from
// its own bundle only.
void AddBundleModels(const std::vector<BundleSpec>& bundles, const std::set<std::string>& reach,
                     const engine::TypeRegistry& registry, engine::World& world,
                     Problems& problems) {
  engine::ProvideService<engine::ModelDecoder>(world,
                                               std::make_shared<platform::GltfModelDecoder>());
  for (const auto& bundle : bundles) {
    if (!reach.count(bundle.id)) continue;
    for (const auto& f : bundle.files) {
      if (f.entry.type != "model") continue;
      // For a model at "models/cat.gltf" this is "models", so its reference "cat.bin" is looked up
      // as "models/cat.bin". A model at the top has an empty folder, and the join below then
      // leaves out the slash, as "/cat.bin" would match no entry.
      const std::string folder = fs::path(f.entry.path).parent_path().generic_string();
      // Holds `folder` and `bundle` by reference, so it must not outlive this pass of the loop.
      // Paths are compared as plain text, with ".." left unresolved, and false means the bundle
      // has no such file.
      const engine::ModelFileReader beside = [&](const std::string& relative,
                                                 std::vector<std::byte>& out) {
        const std::string path = folder.empty() ? relative : folder + "/" + relative;
        for (const auto& other : bundle.files) {
          if (other.entry.path != path) continue;
          const auto* data = reinterpret_cast<const std::byte*>(other.text.data());
          out.assign(data, data + other.text.size());
          return true;
        }
        return false;
      };
      std::string error;
      if (!engine::LoadModelAsset(
              world, registry, std::as_bytes(std::span(f.text.data(), f.text.size())),
              "catalog/" + f.entry.path, f.entry.guid, f.entry.address, beside, error)) {
        problems.Add(error);
      }
    }
  }
}

// Checks every bundle with what it can reach at run time: the packaged assets, its own files
// and its dependencies' files.
void CheckBundles(const fs::path& src, const std::vector<BundleSpec>& bundles, Problems& problems) {
  engine::TypeRegistry registry;
  engine::RegisterEngineTypes(registry);
  RegisterAppTypes(registry);
  const auto packaged = PackagedAssets(src / "packaged");
  std::map<std::string, std::string> addresses;  // every catalog key, once
  for (const auto& b : bundles) {
    for (const auto& b2 : b.dependencies) {
      if (std::none_of(bundles.begin(), bundles.end(), [&](auto& x) { return x.id == b2; })) {
        problems.Add(std::string(kManifest) + ": $: bundle '" + b.id + "' depends on unknown '" +
                     b2 + "'");
      }
    }
    for (const auto& f : b.files) {
      // Addresses and guids share one key space across all bundles, so one file's guid may not
      // equal another's address. An empty key means "not given" and is skipped.
      for (const std::string* key : {&f.entry.address, &f.entry.guid}) {
        if (key->empty()) continue;
        auto [it, added] = addresses.emplace(*key, f.entry.path);
        if (!added) {
          problems.Add("catalog/" + f.entry.path + ": $: the key '" + *key +
                       "' is already used by catalog/" + it->second);
        }
      }
      // Done in this first loop so each listed file is decoded for checking once, not again for
      // every bundle that can reach it.
      CheckMedia(f, problems);
    }
  }
  for (const auto& b : bundles) {
    std::set<std::string> reach;
    Closure(bundles, b.id, reach);
    // A new world per bundle keeps the checks apart. If A uses an asset of B without depending on
    // B, the reference fails here even though B loaded fine in an earlier pass.
    engine::World world;
    engine::AddBuiltinMeshes(world);
    // Problems returned here are dropped; Build gets those of the packaged folder from Validate.
    engine::LoadAssets(packaged, registry, world.assets());
    // Collected over all reachable bundles and loaded in one call, once their sprites, sounds and
    // models are in the world.
    std::vector<engine::ContentFile> assets;
    for (const auto& other : bundles) {
      if (!reach.count(other.id)) continue;
      AddMedia(other, world);
      for (const auto& f : other.files) {
        if (f.entry.type == "asset" || f.entry.type == "template") {
          assets.push_back({"catalog/" + f.entry.path, f.text});
        }
      }
    }
    // Models first: assets and scenes may refer to them and to their parts.
    AddBundleModels(bundles, reach, registry, world, problems);
    for (auto& p : engine::LoadAssets(assets, registry, world.assets())) problems.Add(p);
    // Only this bundle's own scenes: a dependency's scenes get their turn with that bundle's own
    // reach. They come last because resolving looks references up in the assets loaded above.
    for (const auto& f : b.files) {
      if (f.entry.type != "scene") continue;
      const std::string name = "catalog/" + f.entry.path;
      const auto doc = json::parse(f.text, nullptr, false);
      if (doc.is_discarded()) {
        problems.Add(name + ": $: not valid JSON");
        continue;
      }
      // The resolved plan is thrown away and nothing is instantiated; only whether it resolves
      // matters.
      engine::ResolveContext cx(registry, &world.assets(), nullptr);
      if (!engine::ScenePlan::Resolve(doc, cx)) problems.Add(name + ": " + cx.error());
    }
  }
}

// Every regular file below `root`, by '/'-separated relative path, in path order.
std::map<std::string, fs::path> FilesBelow(const fs::path& root) {
  std::map<std::string, fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return files;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec))
      files[fs::relative(it->path(), root).generic_string()] = it->path();
  }
  return files;
}

// A failed folder creation is not reported by itself, since the file then fails to open and the
// final test catches it.
bool WriteFile(const fs::path& path, std::string_view bytes, Problems& problems) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so a full disk may show only now; the stream is tested after
  // this, not before.
  out.close();
  if (!out) problems.Add(path.string() + ": $: cannot be written");
  return static_cast<bool>(out);
}

// Stops at the first file that cannot be read or written, with that problem already recorded. Only
// files are copied, so empty folders do not appear in the output, and a missing `from` counts as
// success.
bool CopyTree(const fs::path& from, const fs::path& to, Problems& problems) {
  for (const auto& [name, path] : FilesBelow(from)) {
    std::string bytes;
    if (!engine::ReadTextFile(path, bytes)) {
      // Relative to the parent so that the line starts with the folder's name, as in
      // "remote/copy.json".
      problems.Add(fs::relative(path, from.parent_path()).generic_string() + ": $: cannot be read");
      return false;
    }
    if (!WriteFile(to / name, bytes, problems)) return false;
  }
  return true;
}

}  // namespace

// A faulty manifest does not end the check: the bundles that could be read are still loaded, so
// both kinds of problem show in one run.
std::vector<std::string> CheckCatalog(const fs::path& src) {
  Problems problems;
  CheckBundles(src, ReadManifest(src, problems), problems);
  return problems.lines();
}

// Works in three stages: check everything, assemble the bundles and catalog in memory, then
// replace the output. Nothing under `out` changes before the last stage, so a refused source
// leaves an earlier build as it was.
std::vector<std::string> Build(const fs::path& src, const fs::path& out) {
  Problems problems;
  std::error_code ec;
  if (!fs::is_directory(src, ec)) return {src.string() + ": $: not a folder"};
  for (auto& p : Validate(src / "packaged")) problems.Add("packaged/" + p);
  for (const auto& [name, path] : FilesBelow(src / "remote")) {
    // The rfind call tests for a prefix: "bundles/a" matches, "bundles.txt" does not. Such a file
    // would be copied to the output and could then be overwritten by the generated one.
    if (name == "catalog.json" || name.rfind("bundles/", 0) == 0) {
      problems.Add("remote/" + name + ": $: the build writes this name itself");
    }
  }
  const auto bundles = ReadManifest(src, problems);
  CheckBundles(src, bundles, problems);
  if (!problems.lines().empty()) return problems.lines();

  platform::CatalogFile catalog;
  std::map<std::string, std::string> bundleBytes;  // output path -> bytes
  for (const auto& b : bundles) {
    // Keyed by path, so a file listed twice in a bundle under different keys is packed once, while
    // the catalog gets an entry for each listing.
    std::map<std::string, std::string> files;
    for (const auto& f : b.files) files[f.entry.path] = f.text;
    std::string bytes = platform::BundleFile::Write(files);
    const std::string hash = platform::Sha256Hex(bytes);
    // The hash in the name ties a URL to its content: a changed bundle gets a new URL and an
    // unchanged one keeps its own. The name has only the first 16 digits; the catalog records the
    // full hash.
    const std::string url = "bundles/" + b.id + "-" + hash.substr(0, 16) + ".bundle";
    auto deps = b.dependencies;
    std::sort(deps.begin(), deps.end());
    // Must precede the move of `bytes` below, because the size is taken from it here.
    catalog.AddBundle({b.id, url, static_cast<std::int64_t>(bytes.size()), hash, deps});
    for (const auto& f : b.files) catalog.AddEntry(f.entry);
    bundleBytes[url] = std::move(bytes);
  }
  // The catalog must read back as the app will read it.
  std::string error;
  const std::string catalogJson = catalog.ToJson();
  if (!platform::CatalogFile::Parse(catalogJson, error)) {
    return {std::string(kManifest) + ": $: the catalog it makes is refused: " + error};
  }

  // Stale output (bundles of an earlier build) would be served too: start both folders afresh.
  fs::remove_all(out / "packaged", ec);
  fs::remove_all(out / "remote", ec);
  CopyTree(src / "packaged", out / "packaged", problems);
  // Comes before the bundles and the catalog are written, so generated files land on top of the
  // copy. The results of these calls are ignored because each failure is already in `problems`.
  CopyTree(src / "remote", out / "remote", problems);
  for (const auto& [url, bytes] : bundleBytes) WriteFile(out / "remote" / url, bytes, problems);
  // Written last, so a build cut short earlier leaves no catalog that names bundles not yet there.
  WriteFile(out / "remote" / "catalog.json", catalogJson, problems);
  return problems.lines();
}

}  // namespace lumora::content_tool
