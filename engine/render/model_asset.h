#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "engine/render/model_decoder.h"

namespace lumora::engine {

class SceneTemplate;
class TypeRegistry;
class World;

// Adds a decoded model to the world's assets, all or nothing. The model itself is a
// SceneTemplate under `guid` and `address` (instantiate it for scene objects: one root named
// `rootName` holding the file's scene, meshes drawn by MeshRenderers or, for skinned nodes,
// SkinnedMeshRenderers with their bones; an Animator on the root when the file has clips).
// Its parts are assets under the same keys followed by "/textures/N", "/materials/N" (and
// "/materials/default"), "/meshes/M/P" (P the primitive; "/meshes/M/P/skinS" when skinned)
// and "/clips/NAME", so content can refer to them. Null, with `error` saying why, when a key
// is taken or the template does not resolve; nothing is added then.
SceneTemplate* AddModelAssets(World& world, const TypeRegistry& registry, const ModelData& model,
                              const std::string& rootName, const std::string& guid,
                              const std::string& address, std::string& error);

// Decodes a model file with the world's ModelDecoder service, then AddModelAssets. `name`
// names the file in errors; the root object is named after the file's stem.
SceneTemplate* LoadModelAsset(World& world, const TypeRegistry& registry,
                              std::span<const std::byte> bytes, const std::string& name,
                              const std::string& guid, const std::string& address,
                              const ModelFileReader& files, std::string& error);

// The key of the model that `key` names a part of ("m/clips/Idle" -> "m"); `key` itself when
// it names no part.
std::string_view ModelKeyOf(std::string_view key);

// True for the file names models have: ".glb" and ".gltf", in any case.
bool IsModelName(std::string_view path);

}  // namespace lumora::engine
