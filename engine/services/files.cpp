/*
 * Builds the URL byte by byte, so a character of several bytes becomes several escapes.
 */
#include "engine/services/files.h"

#include <cstdio>

namespace lumora::engine {

std::string FileUrl(const std::filesystem::path& absolutePath) {
  std::string url = "file://";
  for (const unsigned char c : absolutePath.generic_string()) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      url.push_back(static_cast<char>(c));
    } else {
      // Holds three characters and the terminator: a space (0x20) becomes "%20".
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

}  // namespace lumora::engine
