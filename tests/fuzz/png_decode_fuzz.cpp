// PNG files arrive from bundles, the gallery and captures: any bytes must decode or fail
// cleanly.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/image/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const lumora::platform::PngResult result = lumora::platform::DecodePng({data, size});
  if (result.image && result.image->empty()) __builtin_trap();
  return 0;
}
