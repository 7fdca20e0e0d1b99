#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// One example capture of the web gallery.
struct WebGalleryData {
  int index = 0;
  std::string title;
  std::string description;
  std::string video;       // URL, or empty for an image item
  std::string img;         // URL
  std::string experience;  // address of the experience it was made with

  bool isImage() const { return video.empty(); }
  // What analytics name the item by.
  std::string TrackedUrl() const { return img.empty() ? video : img; }
  std::string LensName() const;  // `experience` with every "Data" removed
  std::string ComponentType() const { return img.empty() ? "gallery_video" : "gallery_image"; }

  friend bool operator==(const WebGalleryData&, const WebGalleryData&) = default;
};

// The gallery file: {"experiences": {"data": [{"img", "video", "title", "description",
// "experience"}, ...]}}, items numbered in order. Missing keys read as empty; nullopt, with
// the reason, for text that is not JSON or has no such list.
std::optional<std::vector<WebGalleryData>> ParseWebGallery(std::string_view text,
                                                           std::string& error);

// An item's media address: absolute ones as they are, relative ones under `base` (the content
// server's address ending in "/").
std::string ResolveMediaUrl(const std::string& base, const std::string& url);

// Whether a holder may fetch `url`: any http(s) address, or one below the content server's own
// `base` (which may be a local folder's file URL) that does not climb out of it.
bool MayFetchMedia(const std::string& base, const std::string& url);

// The item `offset` places from `index`, wrapping at both ends; the list must not be empty.
std::size_t WrapIndex(std::size_t count, std::size_t index, int offset);

// The scale that makes a picture cover the screen without distortion (x and y of the image's
// rectangle; z stays 1).
struct CoverScale {
  float x = 1, y = 1;
};
CoverScale ScaleToCover(int textureWidth, int textureHeight, int screenWidth, int screenHeight);

}  // namespace lumora
