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
}  // namespace lumora::engine

namespace lumora {

// One of the gallery's three recycled media holders: it fetches its item's picture and scales it to
// cover the screen, with a spinner until it is ready. An answer for an item the holder no longer
// shows is dropped. Besides http(s), only addresses below the content server's own are fetched.
// Video items wait with the spinner: the app has no video player of its own yet.
class SlideshowMedia : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> media;  // carries the raw image
  engine::Ref<engine::CanvasGroup> globe;  // the spinner's fader
  WebGalleryData data;
  bool ready = false;
  bool isImage = true;
  std::string curImageURL, curVideoURL;
  std::string trustedBase;  // the content server's address, set by the slideshow

  bool isFocused() const { return focused_; }
  void SetFocused(bool focused) { focused_ = focused; }
  void SetData(const WebGalleryData& item);
  engine::Texture* currentTexture() const { return texture_.get(); }

  static void Describe(engine::TypeBuilder<SlideshowMedia>& t);

 private:
  void LoadImage();
  void FadeSpinner(float to);
  engine::RawImage* Image();  // the media's, found on first use

  engine::Ref<engine::RawImage> image_;
  std::unique_ptr<engine::Texture> texture_;
  bool focused_ = false;
};

}  // namespace lumora
