/*
 * Turns a decoded model into assets of a world and a scene template that refers to them by key.
 * LoadModelAsset decodes the bytes and passes the model to AddModelAssets, which adds textures,
 * then materials, then walks the nodes to build JSON objects, adding meshes as nodes need them,
 * and then adds the clips. The JSON is resolved into a ScenePlan only after that, because it names
 * the parts by key. A PartAdder tracks the parts and unloads them on any return before Commit, so
 * a failed load leaves none behind.
 */
#include "engine/render/model_asset.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/content/load_context.h"
#include "engine/content/scene_plan.h"
#include "engine/content/scene_template.h"
#include "engine/core/asset_database.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace lumora::engine {

namespace {

using nlohmann::json;

// Adds assets under derived keys and takes them all back unless told the load succeeded.
class PartAdder {
 public:
  PartAdder(AssetDatabase& assets, const std::string& guid, const std::string& address)
      : assets_(assets), guid_(guid), address_(address) {}
  // Unloads in reverse order, so a material goes before the texture it refers to. A part whose Ref
  // no longer yields an asset is skipped.
  ~PartAdder() {
    if (committed_) return;
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) {
      if (DataAsset* a = it->Get()) assets_.Unload(*a);
    }
  }

  // The key content uses for the part (the address form when there is one).
  std::string Key(const std::string& suffix) const {
    return (address_.empty() ? guid_ : address_) + "/" + suffix;
  }
  template <class T>
  T* Add(std::unique_ptr<T> asset, const std::string& suffix, std::string& error) {
    T* raw = asset.get();
    // An empty guid or address stays empty rather than becoming "/textures/0", which parts of
    // different models would share. With guid "g" and no address, the part gets the guid
    // "g/textures/0" and no address.
    const std::string guid = guid_.empty() ? std::string() : guid_ + "/" + suffix;
    const std::string address = address_.empty() ? std::string() : address_ + "/" + suffix;
    if (!assets_.Add(std::move(asset), guid, address)) {
      error = "the key '" + Key(suffix) + "' is already in use";
      return nullptr;
    }
    added_.emplace_back(raw);
    return raw;
  }
  void Commit() { committed_ = true; }

 private:
  AssetDatabase& assets_;
  // References, so the strings given to the constructor must outlive the adder.
  const std::string& guid_;
  const std::string& address_;
  std::vector<Ref<DataAsset>> added_;
  bool committed_ = false;
};

// A null texture leaves the main texture unset, and an Opaque material keeps the queue and cutoff
// that "Lit" starts with.
std::unique_ptr<Material> MakeMaterial(const ModelData::Material& m, Texture* texture) {
  auto material = std::make_unique<Material>("Lit");
  material->SetName(m.name);
  material->SetColor(m.baseColor);
  if (texture) material->SetMainTexture(Ref<Texture>(texture));
  material->SetColor("_EmissionColor", m.emissive);
  if (m.alphaMode == ModelData::AlphaMode::Blend)
    material->renderQueue = Material::kTransparentQueue;
  if (m.alphaMode == ModelData::AlphaMode::Mask) material->SetFloat("_Cutoff", m.alphaCutoff);
  if (m.doubleSided) material->SetFloat("_Cull", 0);
  return material;
}

json Vec(Vector3 v) { return json::array({v.x, v.y, v.z}); }

}  // namespace

// The leftmost of the matches wins, so a clip name may itself contain a marker:
// "m/clips/a/meshes/b" matches at 1 and at 9 and gives "m".
std::string_view ModelKeyOf(std::string_view key) {
  std::size_t cut = std::string_view::npos;
  for (std::string_view part : {"/clips/", "/meshes/", "/materials/", "/textures/"}) {
    const std::size_t at = key.rfind(part);
    if (at != std::string_view::npos && (cut == std::string_view::npos || at < cut)) cut = at;
  }
  return cut == std::string_view::npos ? key : key.substr(0, cut);
}

bool IsModelName(std::string_view path) {
  auto endsWith = [&](std::string_view suffix) {
    return path.size() >= suffix.size() &&
           std::equal(
               suffix.begin(), suffix.end(), path.end() - static_cast<long>(suffix.size()),
               [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  };
  return endsWith(".glb") || endsWith(".gltf");
}

SceneTemplate* AddModelAssets(World& world, const TypeRegistry& registry, const ModelData& model,
                              const std::string& rootName, const std::string& guid,
                              const std::string& address, std::string& error) {
  if (guid.empty() && address.empty()) {
    error = "a model needs a guid or an address";
    return nullptr;
  }
  AssetDatabase& assets = world.assets();
  // Checked before any part is added, so a taken key costs no work that would have to be undone.
  if ((!guid.empty() && assets.FindByGuid(guid)) ||
      (!address.empty() && assets.FindByAddress(address))) {
    error = "its guid or address is already in use";
    return nullptr;
  }
  PartAdder parts(assets, guid, address);

  std::vector<Texture*> textures;
  for (std::size_t i = 0; i < model.textures.size(); ++i) {
    const ModelData::Texture& t = model.textures[i];
    const ModelData::Image& image = model.images[static_cast<std::size_t>(t.image)];
    auto texture = std::make_unique<Texture>(image.bitmap);
    texture->SetName(image.name);
    texture->filterMode = t.filter;
    texture->wrapMode = t.wrap;
    // An image that can be made again gives its texture a pixel source and does not stay readable;
    // one without a source keeps the texture's defaults.
    if (image.source) {
      texture->readable = false;
      texture->SetPixelSource(image.source);
    }
    Texture* added = parts.Add(std::move(texture), "textures/" + std::to_string(i), error);
    if (!added) return nullptr;
    textures.push_back(added);
  }
  // Indexed like model.materials, so materialKey can look up a primitive's material directly.
  std::vector<std::string> materialKeys;
  for (std::size_t i = 0; i < model.materials.size(); ++i) {
    const ModelData::Material& m = model.materials[i];
    Texture* texture =
        m.baseColorTexture >= 0 ? textures[static_cast<std::size_t>(m.baseColorTexture)] : nullptr;
    const std::string suffix = "materials/" + std::to_string(i);
    if (!parts.Add(MakeMaterial(m, texture), suffix, error)) return nullptr;
    materialKeys.push_back(parts.Key(suffix));
  }
  std::string defaultMaterial;
  // Index -1 means the default material, which is added on first need and then shared by its key.
  // If adding it fails the result is empty and error is set.
  auto materialKey = [&](int index) -> std::string {
    if (index >= 0) return materialKeys[static_cast<std::size_t>(index)];
    if (defaultMaterial.empty()) {
      ModelData::Material plain;
      plain.name = "Default";
      if (parts.Add(MakeMaterial(plain, nullptr), "materials/default", error)) {
        defaultMaterial = parts.Key("materials/default");
      }
    }
    return defaultMaterial;
  };
  std::map<std::string, std::string> meshKeys;  // by suffix: a mesh may be shown by many nodes
  // The skin is part of the key because the bind poses are stored in the mesh: mesh 2, primitive 0
  // gives "meshes/2/0" unskinned and "meshes/2/0/skin1" with skin 1, two separate assets. A
  // repeated request returns the stored key. An empty result means the add failed, with error set.
  auto meshKey = [&](int mesh, std::size_t primitive, int skin) -> std::string {
    std::string suffix = "meshes/" + std::to_string(mesh) + "/" + std::to_string(primitive);
    if (skin >= 0) suffix += "/skin" + std::to_string(skin);
    if (auto it = meshKeys.find(suffix); it != meshKeys.end()) return it->second;
    MeshData data = model.meshes[static_cast<std::size_t>(mesh)].primitives[primitive].mesh;
    if (skin >= 0) {
      data.bindposes = model.skins[static_cast<std::size_t>(skin)].inverseBindMatrices;
    } else {
      // Without a skin there are no bind poses for the weights to refer to.
      data.boneWeights.clear();
    }
    if (data.normals.empty()) data.RecalculateNormals();
    auto asset = std::make_unique<Mesh>(std::move(data));
    asset->SetName(model.meshes[static_cast<std::size_t>(mesh)].name);
    if (!parts.Add(std::move(asset), suffix, error)) return {};
    return meshKeys[suffix] = parts.Key(suffix);
  };

  // The template: object 0 is the root, node i is object i + 1.
  json objects = json::array();
  json root = {{"id", 0}, {"name", rootName}};
  if (!model.clips.empty()) root["components"] = json::array({{{"type", "Animator"}}});
  objects.push_back(root);
  // First id after the nodes, for the extra primitive objects: 5 nodes use ids 1 to 5, so these
  // start at 6.
  long long nextId = static_cast<long long>(model.nodes.size()) + 1;
  std::vector<std::pair<int, int>> stack;  // node, parent id
  // Pushed backwards so that the first root is popped first and objects come out in the model's
  // order.
  for (auto it = model.roots.rbegin(); it != model.roots.rend(); ++it) stack.emplace_back(*it, 0);
  while (!stack.empty()) {
    const auto [index, parentId] = stack.back();
    stack.pop_back();
    const ModelData::Node& node = model.nodes[static_cast<std::size_t>(index)];
    const long long id = index + 1;
    json object = {{"id", id},
                   {"name", node.name},
                   {"parent", parentId},
                   {"transform",
                    {{"position", Vec(node.position)},
                     {"rotation", json::array({node.rotation.x, node.rotation.y, node.rotation.z,
                                               node.rotation.w})},
                     {"scale", Vec(node.scale)}}}};
    if (node.mesh >= 0) {
      const auto& primitives = model.meshes[static_cast<std::size_t>(node.mesh)].primitives;
      for (std::size_t p = 0; p < primitives.size(); ++p) {
        const std::string mesh = meshKey(node.mesh, p, node.skin);
        const std::string material = materialKey(primitives[p].material);
        // Either helper has already set error when it returns an empty key.
        if (mesh.empty() || material.empty()) return nullptr;
        json components = json::array();
        if (node.skin >= 0) {
          json bones = json::array();
          for (int joint : model.skins[static_cast<std::size_t>(node.skin)].joints) {
            // Uses the same node-to-object rule as the ids, so a bone can name a node the walk has
            // not reached yet.
            bones.push_back({{"object", joint + 1}});
          }
          // The first joint serves as the root bone, so a skin used here must have at least one
          // joint.
          components.push_back({{"type", "SkinnedMeshRenderer"},
                                {"fields",
                                 {{"sharedMesh", {{"asset", mesh}}},
                                  {"sharedMaterial", {{"asset", material}}},
                                  {"bones", bones},
                                  {"rootBone", bones.front()}}}});
        } else {
          components.push_back({{"type", "MeshFilter"}, {"fields", {{"mesh", {{"asset", mesh}}}}}});
          components.push_back(
              {{"type", "MeshRenderer"}, {"fields", {{"sharedMaterial", {{"asset", material}}}}}});
        }
        if (primitives.size() == 1) {
          object["components"] = components;
        } else {
          // One child a primitive, so each draws with its own material.
          objects.push_back({{"id", nextId++},
                             {"name", node.name + "." + std::to_string(p)},
                             {"parent", id},
                             {"components", components}});
        }
      }
    }
    // Follows any primitive children pushed above; they name this object by id, not by place in
    // the list.
    objects.push_back(object);
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
      stack.emplace_back(*it, static_cast<int>(id));
  }

  for (const ClipData& data : model.clips) {
    auto clip = std::make_unique<AnimationClip>();
    clip->SetName(data.name);
    clip->tracks = data.tracks;
    // Clips are keyed by name, not by number, so two clips of one model with the same name clash
    // and the whole load fails.
    if (!parts.Add(std::move(clip), "clips/" + data.name, error)) return nullptr;
  }

  ResolveContext cx(registry, &assets, nullptr);
  std::shared_ptr<ScenePlan> plan = ScenePlan::Resolve(json{{"objects", std::move(objects)}}, cx);
  if (!plan) {
    error = "its objects do not resolve: " + cx.error();
    return nullptr;
  }
  auto asset = std::make_unique<SceneTemplate>();
  asset->SetName(rootName);
  asset->SetPlan(std::move(plan));
  // The template goes in last, under the model's own keys, once everything its plan names has been
  // added.
  auto* added = static_cast<SceneTemplate*>(assets.Add(std::move(asset), guid, address));
  if (!added) {
    error = "its guid or address is already in use";
    return nullptr;
  }
  // From here on the parts outlive this call; every earlier return leaves them to the destructor
  // to unload.
  parts.Commit();
  return added;
}

SceneTemplate* LoadModelAsset(World& world, const TypeRegistry& registry,
                              std::span<const std::byte> bytes, const std::string& name,
                              const std::string& guid, const std::string& address,
                              const ModelFileReader& files, std::string& error) {
  ModelDecoder* decoder = GetService<ModelDecoder>(world);
  if (!decoder) {
    error = name + ": no model decoder service";
    return nullptr;
  }
  ModelDecodeResult decoded = decoder->Decode(bytes, name, files);
  if (!decoded) {
    // Passed on as it is, since the decoder's errors already name the file; those of
    // AddModelAssets do not and get the name in front below.
    error = std::move(decoded.error);
    return nullptr;
  }
  // "models/Robot.glb" gives a root named "Robot"; an empty name falls back to "Model".
  const std::string stem = std::filesystem::path(name).stem().string();
  SceneTemplate* added = AddModelAssets(world, registry, *decoded.model,
                                        stem.empty() ? "Model" : stem, guid, address, error);
  if (!added) error = name + ": " + error;
  return added;
}

}  // namespace lumora::engine
