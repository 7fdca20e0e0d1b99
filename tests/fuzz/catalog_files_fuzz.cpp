// Catalogs and bundles arrive from the network: any bytes must parse or fail cleanly, and a
// bundle that parses must serve every file it lists from inside its data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/catalog/bundle_file.h"
#include "platform/catalog/catalog_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto bundle = lumora::platform::BundleFile::Parse(bytes, error)) {
    for (const std::string& path : bundle->paths()) {
      if (!bundle->Read(path)) __builtin_trap();
    }
  }
  if (auto catalog = lumora::platform::CatalogFile::Parse(bytes, error)) {
    for (const auto& entry : catalog->entries()) {
      if (!catalog->FindBundle(entry.bundle)) __builtin_trap();
    }
  }
  return 0;
}
