#pragma once

#include <functional>
#include <string>

namespace lumora {

struct CaptureRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const CaptureRect&, const CaptureRect&) = default;
};

// The rectangle a video is recorded in: the screen with its sides rounded down to even numbers,
// as the encoder needs.
CaptureRect ScaledScreenRect(int screenWidth, int screenHeight);

// Local date and time as month/day/year hours:minutes:seconds with every space, "/" and ":"
// made "_": 12_17_2026_17_54_28. `unixSeconds` is converted in the machine's time zone.
std::string TimestampString(double unixSeconds);

// "lumora_{0}_.png" and friends: `pattern` holds "{0}" where the timestamp goes. When a file of
// that name already exists (two captures in the same second), "_2", "_3", ... follow the
// timestamp, so no capture ever replaces another.
std::string UniqueCaptureName(const std::string& pattern, const std::string& timestamp,
                              const std::function<bool(const std::string& name)>& exists);

inline constexpr const char* kPhotoFilePattern = "lumora_{0}_.png";
inline constexpr const char* kGalleryPhotoPattern = "lumora_photo_{0}_.png";
inline constexpr const char* kGalleryVideoPattern = "lumora_video_{0}_.mp4";
inline constexpr const char* kGalleryAlbum = "lumora";

}  // namespace lumora
