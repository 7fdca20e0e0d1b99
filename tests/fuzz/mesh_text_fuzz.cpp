// Mesh files come from downloaded bundles: any text must parse to a valid mesh or fail.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/render/mesh_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result = lumora::engine::ParseMeshText({reinterpret_cast<const char*>(data), size});
  if (result.mesh && !result.mesh->Validate().empty()) __builtin_trap();
  return 0;
}
