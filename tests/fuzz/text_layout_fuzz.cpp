// Copy comes from remote JSON: any bytes, as UTF-8 or not, must lay out without faults.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/text_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumora::platform;
  static std::unique_ptr<FontLibrary> fonts = [] {
    std::string error;
    auto library = FontLibrary::Create(&error);
    if (!library || !library->AddSystemFonts(&error)) __builtin_trap();
    return library;
  }();
  if (size < 1) return 0;
  // The first byte picks the box width and the style, the rest is the text.
  TextStyle style;
  style.pixelSize = 8 + data[0] % 24;
  style.language = (data[0] & 0x80) ? "ja" : (data[0] & 0x40) ? "hi" : "en";
  style.horizontal = static_cast<HorizontalAlign>(data[0] % 3);
  const float width = static_cast<float>(data[0] % 64) * 4.0f;
  const TextLayout layout =
      LayoutText(*fonts, {reinterpret_cast<const char*>(data) + 1, size - 1}, style, width, 100);
  if (layout.lineCount < 1) __builtin_trap();
  return 0;
}
