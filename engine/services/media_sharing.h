#pragma once

#include <string>

namespace lumora::engine {

// Copies an existing image or video file into the device's gallery, in a named album under a
// given file name.
class GallerySaver {
 public:
  virtual ~GallerySaver() = default;
  // Empty on success, else the reason; a failure leaves no partial file in the album.
  virtual std::string SaveToGallery(const std::string& sourcePath, const std::string& album,
                                    const std::string& fileName) = 0;
};

struct ShareRequest {
  std::string subject;
  std::string text;
  std::string title;
  std::string filePath;  // attached file
  friend bool operator==(const ShareRequest&, const ShareRequest&) = default;
};

// The system's share sheet.
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Empty when the sheet opened, else the reason.
  virtual std::string Share(const ShareRequest& request) = 0;
};

}  // namespace lumora::engine
