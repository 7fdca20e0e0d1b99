#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lumora::platform {

// Replaces the whole file or leaves what was there: the bytes go to a partial file beside
// the target, are flushed to disk, and are renamed over it (missing folders are created). A
// crash part-way never leaves a partial target. False with the reason on failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error);

}  // namespace lumora::platform
