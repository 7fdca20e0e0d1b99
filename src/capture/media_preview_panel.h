#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"
#include "engine/services/video_player.h"
#include "src/capture/capture_type.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class RawImage;
}  // namespace lumora::engine

namespace lumora {

class ExperienceSelectedData;

// The full-screen panel over the lens that shows a finished capture: a photo as a picture, a
// video played in a loop by the panel's video player (over its last recorded frame until the
// first picture is in), and a share button that opens the system's share sheet with the file.
class MediaPreviewPanel : public engine::Component {
 public:
  static constexpr const char* kShareTitle = "Norvane Lumora";

  engine::Ref<ExperienceSelectedData> experienceSelectedData;
  engine::Ref<engine::RawImage> image;
  // Plays a previewed video in a loop over its poster; without one the poster stays.
  engine::Ref<engine::VideoPlayer> videoPlayer;
  std::string currentUrl;
  CaptureType captureType = CaptureType::Image;

  // Loads "file://" + path into the raw image; an error is logged and leaves it empty.
  void SetPreviewImage(const std::string& path);
  // Shows `poster` (may be null) and plays the video at `path` in a loop on `videoPlayer`, whose
  // pictures replace it; without a player, or when the file cannot be opened, the poster stays.
  void SetPreviewVideo(const std::string& path, std::unique_ptr<engine::Texture> poster);
  // Empty when the sheet opened, else the reason (logged).
  std::string ShareImage();
  void SaveImage() {}

  engine::Texture* shownTexture() const { return texture_.get(); }

  void Awake() override;
  static void Describe(engine::TypeBuilder<MediaPreviewPanel>& t);

 private:
  void Show(std::unique_ptr<engine::Texture> texture);
  std::unique_ptr<engine::Texture> texture_;
};

}  // namespace lumora
