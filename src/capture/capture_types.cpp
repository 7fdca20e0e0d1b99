#include "src/capture/capture_types.h"

#include "engine/content/type_builder.h"
#include "src/capture/camera_record_button.h"
#include "src/capture/media_capture.h"
#include "src/capture/media_preview_panel.h"

namespace lumora {

void RegisterCaptureTypes(engine::TypeRegistry& registry) {
  registry.Enum<CaptureType>("CaptureType",
                             {{"Image", CaptureType::Image}, {"Video", CaptureType::Video}});
  registry.Register<MediaCapture>("MediaCapture");
  registry.Register<CameraRecordButton>("CameraRecordButton");
  registry.Register<MediaPreviewPanel>("MediaPreviewPanel");
}

}  // namespace lumora
