#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lumora::platform {

enum class Durability {
  // Flushed to disk before and after the rename: a crash leaves the old file or the new one.
  Flush,
  // Renamed without waiting for the disk: for files that are checked again before use (the
  // bundle cache hashes every file once per run), where a crash may lose the file but
  // nothing can mistake a damaged one for good.
  NoFlush,
};

// Replaces the whole file or leaves what was there: the bytes go to a partial file beside
// the target and are renamed over it (missing folders are created). False with the reason
// on failure.
// "what path: strerror(err)", the form every file error of this layer takes.
std::string ErrnoReason(const std::string& what, const std::filesystem::path& path, int err);

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error, Durability durability = Durability::Flush);

}  // namespace lumora::platform
