#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/framework/trevik_canvas_settings.h"

namespace lumora {

// A canvas that takes its render mode and scaling from a shared preset.
class TrevikCanvas : public engine::Component {
 public:
  engine::Ref<TrevikCanvasSettings> settings;

  // Applies the preset to the canvas and canvas scaler on this object; nothing without one.
  void ApplyCanvasSettings();

  static void Describe(engine::TypeBuilder<TrevikCanvas>& t);
};

}  // namespace lumora
