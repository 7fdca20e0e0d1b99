/*
 * Puts a finished capture on a raw image and hands its file to the system's share sheet. Both
 * preview setters record the kind and the path first, and sharing later reads those two, so a
 * preview has to be set before there is a file to share. A photo arrives through an asynchronous
 * load, a video brings its poster along, and both end in the same step that takes over the
 * texture.
 */
#include "src/capture/media_preview_panel.h"

#include "engine/content/type_builder.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/services/media_sharing.h"
#include "engine/ui/graphic.h"
#include "src/capture/capture_tracking.h"
#include "src/capture/url_texture.h"
#include "src/data/experience_selected_data.h"

namespace lumora {

void MediaPreviewPanel::Awake() {
  if (!image) image = GetComponent<engine::RawImage>();
}

void MediaPreviewPanel::Show(std::unique_ptr<engine::Texture> texture) {
  // The raw image gets a plain pointer, so the panel has to own the texture for as long as it is
  // shown. A null texture empties the image.
  texture_ = std::move(texture);
  if (image) image->texture = texture_.get();
}

void MediaPreviewPanel::SetPreviewImage(const std::string& path) {
  captureType = CaptureType::Image;
  // Set before the load starts, because the answer compares it with its own path: if b.png was set
  // while a.png was loading, the picture of a.png is dropped.
  currentUrl = path;
  engine::Ref<MediaPreviewPanel> self(this);
  LoadTextureFromUrl(
      world(), "file://" + path,
      [self, path](std::unique_ptr<engine::Texture> texture, const std::string& error) {
        if (!self || self->currentUrl != path) return;  // closed or replaced
        if (!texture) {
          self->world().log().Error(error);
          return;
        }
        self->Show(std::move(texture));
      });
}

void MediaPreviewPanel::SetPreviewVideo(const std::string& path,
                                        std::unique_ptr<engine::Texture> poster) {
  captureType = CaptureType::Video;
  currentUrl = path;
  Show(std::move(poster));
}

std::string MediaPreviewPanel::ShareImage() {
  auto* sheet = engine::GetService<engine::ShareSheet>(world());
  const std::string error = sheet
                                ? sheet->Share({kShareTitle, kShareTitle, kShareTitle, currentUrl})
                                : std::string("no share sheet on this device");
  // An empty string means success, so a share that failed is logged and returned before the
  // tracking below could count it.
  if (!error.empty()) {
    world().log().Error("[Capture] sharing failed: " + error);
    return error;
  }
  world().log().Info("[Capture] shared " + currentUrl);
  TrackCapture(
      world(), experienceSelectedData.Get(),
      captureType == CaptureType::Video ? CaptureEvent::VideoShared : CaptureEvent::PhotoShared);
  return {};
}

void MediaPreviewPanel::Describe(engine::TypeBuilder<MediaPreviewPanel>& t) {
  t.field("experienceSelectedData", &MediaPreviewPanel::experienceSelectedData)
      .field("image", &MediaPreviewPanel::image)
      .method("ShareImage", &MediaPreviewPanel::ShareImage)
      .method("SaveImage", &MediaPreviewPanel::SaveImage);
}

}  // namespace lumora
