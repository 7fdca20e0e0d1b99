// The gallery file comes from the content server: whatever it holds, parsing gives a list or a
// reason, and walking the list (wrapping both ways, the analytics names) never goes outside it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "src/capture/web_gallery_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto items = lumora::ParseWebGallery(text, error);
  if (!items) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  const std::size_t n = items->size();
  if (n == 0) return 0;
  std::size_t at = 0;
  for (int step : {1, -1, -1, 7, -13}) {
    at = lumora::WrapIndex(n, at, step);
    if (at >= n) __builtin_trap();
    const lumora::WebGalleryData& item = (*items)[at];
    (void)item.LensName();
    (void)item.TrackedUrl();
    (void)item.ComponentType();
  }
  return 0;
}
