#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"
#include "src/capture/web_gallery_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class CanvasGroup;
class RawImage;
class VideoPlayer;
}  // namespace lumora::engine

namespace lumora {

// One of the gallery's three recycled media holders: it fetches its item's picture, or prepares its
// video on the media's video player, and scales it to cover the screen, with a spinner until it is
// ready. An answer for an item the holder no longer shows is dropped. Besides http(s), only
// addresses below the content server's own are fetched. Only the holder in view plays its video;
// the others wait on their first picture.
class SlideshowMedia : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> media;  // carries the raw image and the video player
  engine::Ref<engine::CanvasGroup> globe;  // the spinner's fader
  WebGalleryData data;
  bool ready = false;
  bool isImage = true;
  std::string curImageURL, curVideoURL;
  std::string trustedBase;  // the content server's address, set by the slideshow

  bool isFocused() const { return focused_; }
  // Out of view a playing video goes back to its first picture and waits; in view a prepared one
  // plays.
  void SetFocused(bool focused);
  void SetData(const WebGalleryData& item);
  engine::Texture* currentTexture() const { return texture_.get(); }

  static void Describe(engine::TypeBuilder<SlideshowMedia>& t);

 private:
  void LoadImage();
  void LoadVideo();
  void HandleVideoPrepared();
  void StopVideo();
  void Show(engine::Texture& texture);
  void FadeSpinner(float to);
  engine::RawImage* Image();      // the media's, found on first use
  engine::VideoPlayer* Player();  // the media's, found (and listened to) on first use

  engine::Ref<engine::RawImage> image_;
  engine::Ref<engine::VideoPlayer> player_;
  std::unique_ptr<engine::Texture> texture_;
  bool focused_ = false;
};

}  // namespace lumora
