#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumora::platform {

// Lower-case hex SHA-256 of a byte string.
std::string Sha256Hex(std::string_view bytes);
// Of a file's contents, streamed; nullopt when it cannot be read.
std::optional<std::string> Sha256HexOfFile(const std::filesystem::path& file);
// 64 lower-case hex digits.
bool IsSha256Hex(std::string_view text);

}  // namespace lumora::platform
