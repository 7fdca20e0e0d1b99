/*
 * Decodes in one forward pass: the lead byte fixes the sequence length, the first payload bits and
 * the smallest value that length may carry; continuation bytes then add six bits apiece, and one
 * check at the end accepts the value or replaces it.
 */
#include "platform/render/utf8.h"

namespace lumora::platform {

std::u32string DecodeUtf8(std::string_view text) {
  constexpr char32_t kReplacement = 0xFFFD;
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // The byte that breaks a sequence is left for the next round: E2 82 41 gives U+FFFD, then 'A'.
    int taken = 1;
    while (taken < length && i + static_cast<std::size_t>(taken) < text.size() &&
           (static_cast<unsigned char>(text[i + static_cast<std::size_t>(taken)]) & 0xC0) == 0x80) {
      cp = (cp << 6) |
           (static_cast<unsigned char>(text[i + static_cast<std::size_t>(taken)]) & 0x3F);
      ++taken;
    }
    i += static_cast<std::size_t>(taken);
    // C0 80 collects two bytes but yields 0, below the minimum 0x80, so it is refused.
    const bool valid =
        taken == length && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    out.push_back(valid ? cp : kReplacement);
  }
  return out;
}

}  // namespace lumora::platform
