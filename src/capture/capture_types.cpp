/*
 * Registers the capture components and their two enums with the type registry, each under a string
 * name. The enum tables pair every name with its enumerator explicitly, so reordering the C++
 * enumerators leaves the names attached to the same meanings. A new capture component needs its
 * own line here to be registered along with the others.
 */
#include "src/capture/capture_types.h"

#include "engine/content/type_builder.h"
#include "src/capture/camera_record_button.h"
#include "src/capture/media_capture.h"
#include "src/capture/media_preview_panel.h"
#include "src/capture/slideshow_media.h"
#include "src/capture/web_gallery.h"
#include "src/capture/web_gallery_slideshow.h"

namespace lumora {

void RegisterCaptureTypes(engine::TypeRegistry& registry) {
  registry.Enum<CaptureType>("CaptureType",
                             {{"Image", CaptureType::Image}, {"Video", CaptureType::Video}});
  registry.Register<MediaCapture>("MediaCapture");
  registry.Register<CameraRecordButton>("CameraRecordButton");
  registry.Register<MediaPreviewPanel>("MediaPreviewPanel");
  registry.Enum<WebGalleryMode>("WebGalleryMode", {{"Horizontal", WebGalleryMode::Horizontal},
                                                   {"Vertical", WebGalleryMode::Vertical}});
  registry.Register<SlideshowMedia>("SlideshowMedia");
  registry.Register<WebGallery>("WebGallery");
  registry.Register<WebGallerySlideshow>("WebGallerySlideshow");
}

}  // namespace lumora
