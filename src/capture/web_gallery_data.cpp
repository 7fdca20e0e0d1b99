/*
 * Parses the gallery's JSON list and supplies the small calculations its users need: completing
 * and checking media addresses, wrapping an index and scaling a picture to cover the screen. The
 * functions keep no state between calls. Addresses are meant to be completed first and checked
 * just before a fetch, against the same base.
 */
#include "src/capture/web_gallery_data.h"

#include "engine/json/json_node.h"

namespace lumora {

std::string WebGalleryData::LensName() const {
  std::string name = experience;
  // Each search starts from the front again, so a "Data" formed by an erasure goes too: "DaDatata"
  // becomes "Data" and then empty.
  for (std::size_t at; (at = name.find("Data")) != std::string::npos;) name.erase(at, 4);
  return name;
}

std::optional<std::vector<WebGalleryData>> ParseWebGallery(std::string_view text,
                                                           std::string& error) {
  const engine::JsonDocument doc = engine::JsonDocument::Parse(text);
  if (!doc.ok()) {
    error = doc.error();
    return std::nullopt;
  }
  const engine::JsonNode list = doc.root()["experiences"]["data"];
  if (!list.IsArray()) {
    error = "no \"experiences\".\"data\" list";
    return std::nullopt;
  }
  std::vector<WebGalleryData> items;
  items.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const engine::JsonNode item = list.At(i);
    WebGalleryData d;
    d.index = static_cast<int>(i);
    d.img = item["img"].AsString();
    d.video = item["video"].AsString();
    d.title = item["title"].AsString();
    d.description = item["description"].AsString();
    d.experience = item["experience"].AsString();
    items.push_back(std::move(d));
  }
  return items;
}

std::string ResolveMediaUrl(const std::string& base, const std::string& url) {
  // "javascript:" has no "://" and needs its own test; otherwise it would be put under the base
  // and look like one of the server's files.
  if (url.empty() || url.find("://") != std::string::npos || url.rfind("javascript:", 0) == 0) {
    return url;
  }
  // The base brings its own slash, so one leading slash is dropped: "media/" and "/a.png" give
  // "media/a.png".
  return base + (url.front() == '/' ? url.substr(1) : url);
}

bool MayFetchMedia(const std::string& base, const std::string& url) {
  if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) return true;
  // The address must continue past the base, and ".." is refused anywhere in it, even inside a
  // file name such as "a..b.png".
  return !base.empty() && url.size() > base.size() && url.rfind(base, 0) == 0 &&
         url.find("..") == std::string::npos;
}

std::size_t WrapIndex(std::size_t count, std::size_t index, int offset) {
  const auto n = static_cast<long long>(count);
  // Signed arithmetic, because % keeps the sign: index 0 of 5 moved by -1 gives -1, and adding 5
  // makes it 4. A count of 0 would divide by zero.
  const long long moved = (static_cast<long long>(index) + offset) % n;
  return static_cast<std::size_t>(moved < 0 ? moved + n : moved);
}

CoverScale ScaleToCover(int textureWidth, int textureHeight, int screenWidth, int screenHeight) {
  // Sizes that are not positive leave the scale at 1 by 1 and never reach the divisions.
  if (textureWidth <= 0 || textureHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return {};
  const float t = static_cast<float>(textureHeight) / static_cast<float>(textureWidth);
  const float s = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
  // Only the axis that falls short grows. A square picture on a 1000 by 2000 screen has t = 1 and
  // s = 2, so x is scaled by 2 and its sides run off the screen.
  if (t < s) return {s / t, 1};
  if (t > s) return {1, t / s};
  return {};
}

}  // namespace lumora
