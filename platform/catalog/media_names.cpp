/*
 * Classifies bundle file names as PNG pictures or WAV/Ogg sounds by their extension alone; no file
 * is opened.
 */
#include "platform/catalog/media_names.h"

#include <algorithm>
#include <cctype>

namespace lumora::platform {

namespace {

// `suffix` must be lower case, since only the characters of `s` are folded.
bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         std::equal(
             suffix.begin(), suffix.end(), s.end() - static_cast<long>(suffix.size()),
             [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

bool IsPngName(std::string_view path) { return EndsWithNoCase(path, ".png"); }

bool IsSoundName(std::string_view path) {
  return EndsWithNoCase(path, ".wav") || EndsWithNoCase(path, ".ogg");
}

}  // namespace lumora::platform
