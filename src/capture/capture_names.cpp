/*
 * Stateless helpers that work out a capture's frame size and file name purely from their
 * arguments; the disk is consulted only through the callback the caller hands in.
 */
#include "src/capture/capture_names.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace lumora {

CaptureRect ScaledScreenRect(int screenWidth, int screenHeight) {
  // 1081 becomes 1080; zero or a negative side becomes 0, which StartRecordingVideo refuses.
  const auto even = [](int side) { return side > 0 ? side - side % 2 : 0; };
  return {0, 0, even(screenWidth), even(screenHeight)};
}

std::string TimestampString(double unixSeconds) {
  const auto seconds = static_cast<std::time_t>(std::floor(unixSeconds));
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d_%02d_%04d_%02d_%02d_%02d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string UniqueCaptureName(const std::string& pattern, const std::string& timestamp,
                              const std::function<bool(const std::string& name)>& exists) {
  const std::size_t at = pattern.find("{0}");
  const auto withStamp = [&](const std::string& stamp) {
    if (at == std::string::npos) return pattern;
    std::string name = pattern;
    name.replace(at, 3, stamp);
    return name;
  };
  std::string name = withStamp(timestamp);
  // The placeholder test ends the loop for a pattern without "{0}": its name never changes, so an
  // existing file would keep it spinning. An empty callback skips the search.
  for (int n = 2; exists && exists(name) && at != std::string::npos; ++n) {
    name = withStamp(timestamp + "_" + std::to_string(n));
  }
  return name;
}

}  // namespace lumora
