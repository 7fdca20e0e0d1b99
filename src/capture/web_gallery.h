#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/capture/web_gallery_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class CanvasGroup;
}  // namespace lumora::engine

namespace lumora {

class EndPointData;
class StringData;
class WebGallerySlideshow;

// The gallery screen's list: fetched from the content server (never from a cache) and walked
// one item at a time, wrapping at both ends. Until a non-empty list arrives there is nothing to
// show, and every accessor says so instead of indexing into nothing.
class WebGallery : public engine::Component {
 public:
  engine::Ref<WebGallerySlideshow> slideshow;
  engine::Ref<engine::CanvasGroup> swipeUpPrompt;
  engine::Ref<EndPointData> remoteDataLocation;
  engine::Ref<StringData> galleryFileName;
  int imageCount = 18;  // until the list arrives
  std::vector<WebGalleryData> buttonsData;
  std::string rawJSON;
  std::size_t selectedIndex = 0;
  bool slideshowIsOpen = false;

  bool empty() const { return buttonsData.empty(); }
  // [selected, selected - 1, selected + 1]; empty without items.
  std::vector<WebGalleryData> GetGalleryData() const;
  // Moves the selection one on (back) and returns the item after (before) the new selection.
  WebGalleryData GetNextImage();
  WebGalleryData GetPrevImage();
  WebGalleryData GetImageInfo() const;
  void HidePrompt();
  void OpenExperience();
  // Takes the list's text, as the fetch does; false (logged) when it has no items. Without a
  // list (or with an empty one) the slideshow steps aside for the gallery's own panel, which
  // says so and offers the way back.
  bool ReceiveList(const std::string& text);
  // The content server's address ending in "/": items name their media relative to it.
  std::string MediaBase() const;

  void Start() override;
  static void Describe(engine::TypeBuilder<WebGallery>& t);

 private:
  void ShowUnavailable();
};

}  // namespace lumora
