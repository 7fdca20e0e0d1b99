#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::platform {

// A bundle: named files (scenes, templates, assets, media) in one blob.
//
//   "LUMBNDL1"                         8 bytes
//   table length N                     4 bytes, little-endian
//   table of contents                  N bytes of JSON: {"files":[{"path","offset","size"}...]}
//   data                               the files, at offsets relative to the end of the table
//
// Writing is deterministic: files in path order, packed without gaps.
class BundleFile {
 public:
  static constexpr std::string_view kMagic = "LUMBNDL1";

  // Checks the whole layout (magic, table, every file inside the data, safe unique paths).
  static std::optional<BundleFile> Parse(std::string bytes, std::string& error);
  static std::string Write(const std::map<std::string, std::string>& files);

  std::vector<std::string> paths() const;
  bool Contains(std::string_view path) const { return index_.count(std::string(path)) > 0; }
  // The file's bytes; nullopt when the bundle has no such file.
  std::optional<std::string_view> Read(std::string_view path) const;

 private:
  struct Slice {
    std::size_t offset;
    std::size_t size;
  };
  std::string bytes_;
  std::size_t dataStart_ = 0;
  std::map<std::string, Slice> index_;
};

}  // namespace lumora::platform
