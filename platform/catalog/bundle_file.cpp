/*
 * Converts between a set of named files and the single blob that holds them. Parse checks the
 * layout from front to back and keeps the blob whole beside an index of path to byte range, so no
 * file is copied out. Read then cuts a view from the blob using that index. Write lays out the
 * same format from a map.
 */
#include "platform/catalog/bundle_file.h"

#include <nlohmann/json.hpp>

#include "platform/catalog/catalog_file.h"

namespace lumora::platform {

std::optional<BundleFile> BundleFile::Parse(std::string bytes, std::string& error) {
  const std::size_t header = kMagic.size() + 4;
  if (bytes.size() < header || std::string_view(bytes).substr(0, kMagic.size()) != kMagic) {
    error = "not a bundle (bad header)";
    return std::nullopt;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + kMagic.size());
  // Each byte is widened before its shift, so the top one cannot land in the sign bit of an int.
  // The bytes 2C 01 00 00 give 0x2C + 256 = 300.
  const std::size_t tableSize =
      static_cast<std::size_t>(p[0]) | (static_cast<std::size_t>(p[1]) << 8) |
      (static_cast<std::size_t>(p[2]) << 16) | (static_cast<std::size_t>(p[3]) << 24);
  if (tableSize > bytes.size() - header) {
    error = "table of contents runs past the end";
    return std::nullopt;
  }
  const auto table = nlohmann::json::parse(std::string_view(bytes).substr(header, tableSize),
                                           nullptr, /*allow_exceptions=*/false);
  if (table.is_discarded() || !table.is_object() || !table.contains("files") ||
      !table["files"].is_array()) {
    error = "table of contents is not valid";
    return std::nullopt;
  }
  BundleFile bundle;
  bundle.dataStart_ = header + tableSize;
  const std::size_t dataSize = bytes.size() - bundle.dataStart_;
  for (const auto& f : table["files"]) {
    if (!f.is_object() || !f.contains("path") || !f["path"].is_string() || !f.contains("offset") ||
        !f["offset"].is_number_unsigned() || !f.contains("size") ||
        !f["size"].is_number_unsigned()) {
      error = "table of contents has a malformed file entry";
      return std::nullopt;
    }
    const std::string path = f["path"].get<std::string>();
    const auto offset = f["offset"].get<std::uint64_t>();
    const auto size = f["size"].get<std::uint64_t>();
    if (!IsSafeRelativePath(path)) {
      error = "file path '" + path + "' is not a safe relative path";
      return std::nullopt;
    }
    // Subtracting instead of adding keeps a huge offset plus size from wrapping past the test.
    // With 100 bytes of data, offset 90 and size 20 fail (20 > 10), while offset 100 and size 0
    // pass as an empty file.
    if (offset > dataSize || size > dataSize - offset) {
      error = "file '" + path + "' runs past the end of the bundle";
      return std::nullopt;
    }
    if (!bundle.index_.emplace(path, Slice{offset, size}).second) {
      error = "file '" + path + "' appears twice";
      return std::nullopt;
    }
  }
  // Moved last, since `p` and the views above point into `bytes`. The index holds offsets, so it
  // stays right after the move.
  bundle.bytes_ = std::move(bytes);
  return bundle;
}

std::string BundleFile::Write(const std::map<std::string, std::string>& files) {
  nlohmann::json list = nlohmann::json::array();
  std::size_t offset = 0;
  for (const auto& [path, data] : files) {
    // Files of 3 and 5 bytes get the offsets 0 and 3; the second loop over the map must append
    // them in the same order.
    list.push_back({{"path", path}, {"offset", offset}, {"size", data.size()}});
    offset += data.size();
  }
  const std::string table = nlohmann::json{{"files", list}}.dump();
  std::string out(kMagic);
  const auto n = static_cast<std::uint32_t>(table.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((n >> shift) & 0xff));
  out += table;
  for (const auto& [path, data] : files) out += data;
  return out;
}

std::vector<std::string> BundleFile::paths() const {
  std::vector<std::string> out;
  for (const auto& [path, slice] : index_) out.push_back(path);
  return out;
}

std::optional<std::string_view> BundleFile::Read(std::string_view path) const {
  auto it = index_.find(std::string(path));
  if (it == index_.end()) return std::nullopt;
  // The view points into `bytes_`, so it must not outlive this bundle.
  return std::string_view(bytes_).substr(dataStart_ + it->second.offset, it->second.size);
}

}  // namespace lumora::platform
