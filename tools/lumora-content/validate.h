#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lumora::content_tool {

// Loads every asset, template and scene file under `root` into a fresh world with the real
// type registry, with the sounds of root/catalog/bundles.json; returns one "file: path:
// reason" line per problem.
std::vector<std::string> Validate(const std::filesystem::path& root);

}  // namespace lumora::content_tool
