/*
 * Decodes one model file with the glTF decoder and condenses the result into counts, skin and
 * animation lists, dumped as a JSON string. Nothing is loaded into a world, so a model can be
 * looked at without the rest of its content folder.
 */
#include "tools/lumora-content/model_summary.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/model/gltf_model_decoder.h"
#include "tools/lumora-content/validate.h"

namespace lumora::content_tool {

std::string Inspect(const std::filesystem::path& file, std::string& error) {
  std::vector<std::byte> bytes;
  if (!ReadBytes(file, bytes)) {
    error = file.string() + ": cannot be read";
    return {};
  }
  const std::filesystem::path folder = file.parent_path();
  // Paths named inside the model are resolved against its own folder. The lambda holds `folder` by
  // reference, so it must not outlive this call.
  const engine::ModelFileReader beside = [&](const std::string& relative,
                                             std::vector<std::byte>& out) {
    return ReadBytes(folder / relative, out);
  };
  platform::GltfModelDecoder decoder;
  engine::ModelDecodeResult decoded = decoder.Decode(bytes, file.string(), beside);
  if (!decoded) {
    error = decoded.error;
    return {};
  }
  const engine::ModelData& model = *decoded.model;
  std::size_t primitives = 0, vertices = 0;
  // Counts go by mesh, not by node: a mesh with primitives of 24 and 36 vertices adds 2 and 60,
  // however many nodes show it.
  for (const auto& mesh : model.meshes) {
    primitives += mesh.primitives.size();
    for (const auto& p : mesh.primitives) vertices += p.mesh.vertexCount();
  }
  // Starting from an explicit array makes a model without skins print [] instead of null.
  nlohmann::json skins = nlohmann::json::array();
  for (const auto& skin : model.skins)
    skins.push_back({{"name", skin.name}, {"joints", skin.joints.size()}});
  nlohmann::json animations = nlohmann::json::array();
  // Widened to double, 1.2f is about 1.2000000477; times 1e6 it rounds to 1200000, which divides
  // back to 1.2.
  for (const auto& clip : model.clips) {
    // Key times are floats: printed to the microsecond, 1.2 reads as 1.2.
    const double duration = std::round(static_cast<double>(clip.duration()) * 1e6) / 1e6;
    animations.push_back({{"name", clip.name}, {"duration", duration}});
  }
  const nlohmann::json out = {{"nodes", model.nodes.size()},
                              {"meshes", model.meshes.size()},
                              {"primitives", primitives},
                              {"triangles", model.triangleCount()},
                              {"vertices", vertices},
                              {"materials", model.materials.size()},
                              {"textures", model.textures.size()},
                              {"skins", skins},
                              {"animations", animations}};
  return out.dump();
}

}  // namespace lumora::content_tool
