#include "src/capture/slideshow_media.h"

#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "src/capture/url_texture.h"

namespace lumora {

namespace {
constexpr float kSpinnerFade = 0.3f;
}

engine::RawImage* SlideshowMedia::Image() {
  if (!image_ && media) image_ = media->GetComponent<engine::RawImage>();
  return image_.Get();
}

void SlideshowMedia::FadeSpinner(float to) {
  if (globe) engine::DoFade(*globe, to, kSpinnerFade).SetEase(engine::Ease::OutQuart);
}

void SlideshowMedia::SetData(const WebGalleryData& item) {
  data = item;
  ready = false;
  FadeSpinner(1.0f);
  texture_.reset();
  // Nothing until the picture is in: an empty raw image would draw a white sheet.
  if (engine::RawImage* raw = Image()) {
    raw->texture = nullptr;
    raw->SetAlpha(0.0f);
  }
  if (item.isImage()) {
    isImage = true;
    curImageURL = item.img;
    curVideoURL.clear();
    LoadImage();
  } else {
    isImage = false;
    curVideoURL = item.video;
    curImageURL.clear();
    log().Warning("[Gallery] no video player to show " + item.video);
  }
}

void SlideshowMedia::LoadImage() {
  const std::string url = curImageURL;
  if (!MayFetchMedia(trustedBase, url)) {
    log().Error("[Gallery] not an http(s) address: \"" + url + "\"");
    return;
  }
  engine::Ref<SlideshowMedia> self(this);
  LoadTextureFromUrl(
      world(), url,
      [self, url](std::unique_ptr<engine::Texture> texture, const std::string& error) {
        if (!self) return;
        SlideshowMedia& holder = *self;
        if (!texture) {
          holder.log().Error("[Gallery] " + url + ": " + error);
          return;
        }
        if (!holder.isImage || holder.curImageURL != url) return;  // moved on
        holder.texture_ = std::move(texture);
        if (engine::RawImage* raw = holder.Image()) {
          raw->texture = holder.texture_.get();
          raw->SetAlpha(1.0f);
          const engine::Screen& screen = holder.world().Global<engine::Screen>();
          const CoverScale scale = ScaleToCover(holder.texture_->width(), holder.texture_->height(),
                                                screen.width, screen.height);
          raw->transform().SetLocalScale({scale.x, scale.y, 1});
        }
        holder.ready = true;
        holder.FadeSpinner(0.0f);
      });
}

void SlideshowMedia::Describe(engine::TypeBuilder<SlideshowMedia>& t) {
  t.field("media", &SlideshowMedia::media).field("globe", &SlideshowMedia::globe);
}

}  // namespace lumora
