/*
 * Copies the values of a shared preset onto the canvas components of one object, and registers the
 * fields of both types. The copy happens only when ApplyCanvasSettings is called, so editing the
 * preset or assigning another has no effect on a canvas until the next call.
 */
#include "src/framework/trevik_canvas.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"

namespace lumora {

void TrevikCanvas::ApplyCanvasSettings() {
  if (!settings) return;
  // Canvas and scaler are looked up separately, so an object with just one of them still gets its
  // part of the preset.
  if (auto* canvas = sceneObject().GetComponent<engine::Canvas>()) {
    canvas->renderMode = settings->canvasRanderMode;
  }
  if (auto* scaler = sceneObject().GetComponent<engine::CanvasScaler>()) {
    scaler->uiScaleMode = settings->uiScaleMode;
    scaler->referenceResolution = settings->referenceResolution;
    scaler->referencePixelsPerUnit = settings->referencePixelsPerUnit;
    scaler->screenMatchMode = settings->screenMatchMode;
    scaler->matchWidthOrHeight = settings->matchWidthOrHeight;
  }
}

void TrevikCanvas::Describe(engine::TypeBuilder<TrevikCanvas>& t) {
  t.field("settings", &TrevikCanvas::settings)
      .method("ApplyCanvasSettings", &TrevikCanvas::ApplyCanvasSettings);
}

void TrevikCanvasSettings::Describe(engine::TypeBuilder<TrevikCanvasSettings>& t) {
  t.field("canvasRanderMode", &TrevikCanvasSettings::canvasRanderMode)
      .field("uiScaleMode", &TrevikCanvasSettings::uiScaleMode)
      .field("referenceResolution", &TrevikCanvasSettings::referenceResolution)
      .field("referencePixelsPerUnit", &TrevikCanvasSettings::referencePixelsPerUnit)
      .field("screenMatchMode", &TrevikCanvasSettings::screenMatchMode)
      .field("matchWidthOrHeight", &TrevikCanvasSettings::matchWidthOrHeight);
}

}  // namespace lumora
