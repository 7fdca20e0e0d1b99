/*
 * Loads one gallery item's picture or video into a media object and fades a spinner out when it is
 * ready. SetData resets the holder and starts one of the two loads; the answer comes through a
 * callback for a picture and through the player's prepared event for a video, and is checked
 * against the current address before it is shown. Focus and readiness may come in either order, so
 * both SetFocused and HandleVideoPrepared decide whether the video runs.
 */
#include "src/capture/slideshow_media.h"

#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/services/video_player.h"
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

engine::VideoPlayer* SlideshowMedia::Player() {
  if (!player_ && media) {
    player_ = media->GetComponent<engine::VideoPlayer>();
    // Subscribed in the same branch that finds the player, so repeated calls do not add a second
    // handler for it.
    if (player_) Listen(player_->prepareCompleted, [this] { HandleVideoPrepared(); });
  }
  return player_.Get();
}

void SlideshowMedia::StopVideo() {
  if (engine::VideoPlayer* player = Player(); player && player->isPlaying()) player->Stop();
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
    LoadVideo();
  }
}

void SlideshowMedia::SetFocused(bool focused) {
  // Stored ahead of the early return, so a video that is still preparing finds the current value
  // in HandleVideoPrepared.
  focused_ = focused;
  engine::VideoPlayer* player = Player();
  if (!player || isImage) return;
  if (!focused) {
    if (player->isPlaying()) {
      player->Stop();
      player->Play();  // takes picture 0 again, so the parked holder shows it
      // The order matters: Stop rewinds, Play takes the first picture and Pause holds it. A video
      // that is not playing is left as it is.
      player->Pause();
    }
  } else if (ready) {
    player->Play();
  }
}

void SlideshowMedia::Show(engine::Texture& texture) {
  engine::RawImage* raw = Image();
  if (!raw) return;
  raw->texture = &texture;
  // Undoes the zero alpha that SetData set while there was nothing to draw.
  raw->SetAlpha(1.0f);
  const engine::Screen& screen = world().Global<engine::Screen>();
  const CoverScale scale =
      ScaleToCover(texture.width(), texture.height(), screen.width, screen.height);
  raw->transform().SetLocalScale({scale.x, scale.y, 1});
}

void SlideshowMedia::LoadVideo() {
  // Comes before the address check, so the former item's video stops even when the new address is
  // refused.
  StopVideo();
  // Returning here leaves `ready` false and the spinner showing, as SetData set them.
  if (!MayFetchMedia(trustedBase, curVideoURL)) {
    log().Error("[Gallery] not an http(s) address: \"" + curVideoURL + "\"");
    return;
  }
  engine::VideoPlayer* player = Player();
  if (!player) {
    log().Error("[Gallery] no video player to show " + curVideoURL);
    return;
  }
  player->isLooping = true;
  player->url = curVideoURL;
  // A player that already holds this video does not prepare it again, so it answers here.
  if (player->preparedUrl() == curVideoURL) {
    HandleVideoPrepared();
    return;
  }
  player->Prepare();
}

void SlideshowMedia::HandleVideoPrepared() {
  engine::VideoPlayer* player = Player();
  // A video this holder has moved on from (or an image it now shows) is not shown.
  if (!player || isImage || player->preparedUrl() != curVideoURL || !player->texture()) return;
  // The player owns this texture and the image only points to it. `texture_` stays empty for a
  // video, so currentTexture() returns null.
  Show(*player->texture());
  ready = true;
  // Playing takes the first picture; out of view the video then waits on it.
  player->Play();
  if (!focused_) player->Pause();
  FadeSpinner(0.0f);
}

void SlideshowMedia::LoadImage() {
  StopVideo();
  // A copy for the callback: `curImageURL` may name another item by the time the answer comes, and
  // the difference is how a late picture is recognised.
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
        // Tested before the check for a changed item, so a failed download is logged even if the
        // holder has moved on.
        if (!texture) {
          holder.log().Error("[Gallery] " + url + ": " + error);
          return;
        }
        if (!holder.isImage || holder.curImageURL != url) return;  // moved on
        // The holder takes ownership before Show, which leaves only a pointer in the raw image.
        holder.texture_ = std::move(texture);
        holder.Show(*holder.texture_);
        holder.ready = true;
        holder.FadeSpinner(0.0f);
      });
}

void SlideshowMedia::Describe(engine::TypeBuilder<SlideshowMedia>& t) {
  t.field("media", &SlideshowMedia::media).field("globe", &SlideshowMedia::globe);
}

}  // namespace lumora
