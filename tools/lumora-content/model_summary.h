#pragma once

#include <filesystem>
#include <string>

namespace lumora::content_tool {

// What the app's model loader reads from a .glb or .gltf file, as one JSON object:
// {"nodes", "meshes", "primitives", "triangles", "vertices", "materials", "textures",
//  "skins": [{"name", "joints"}], "animations": [{"name", "duration"}]}, where a clip's
// duration is the time of its last key. Empty, with `error` set, when the file is refused.
std::string Inspect(const std::filesystem::path& file, std::string& error);

}  // namespace lumora::content_tool
