#pragma once

#include "engine/core/data_asset.h"
#include "engine/math/vector.h"
#include "engine/ui/canvas.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// A canvas scaling preset shared by the canvases that name it.
class TrevikCanvasSettings : public engine::DataAsset {
 public:
  engine::RenderMode canvasRanderMode = engine::RenderMode::ScreenSpaceOverlay;
  engine::ScaleMode uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  engine::Vector2 referenceResolution{800, 600};
  float referencePixelsPerUnit = 100.0f;
  engine::ScreenMatchMode screenMatchMode = engine::ScreenMatchMode::MatchWidthOrHeight;
  // 0 follows the width, 1 the height.
  float matchWidthOrHeight = 0.0f;

  static void Describe(engine::TypeBuilder<TrevikCanvasSettings>& t);
};

}  // namespace lumora
