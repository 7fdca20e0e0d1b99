#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class LocalisedText;
class TrevikButton;
class ViewBehaviorBase;

// One full-screen view: its canvas and what it holds, identified by a data asset.
class View : public engine::Component {
 public:
  engine::Ref<engine::DataAsset> data;
  engine::Ref<engine::Canvas> canvas;
  // What gates the view's touches: the engine raycasts every enabled canvas, so input is
  // switched through the first canvas group below the view.
  engine::Ref<engine::CanvasGroup> canvasRaycaster;
  std::vector<engine::Ref<TrevikButton>> buttons;
  std::vector<engine::Ref<LocalisedText>> localisedText;
  engine::Ref<ViewBehaviorBase> viewBehavior;

  engine::DataAsset* Data() const { return data.Get(); }

  // Finds its pieces (inactive ones included) and sets up its behaviour.
  void ManagedAwake();
  void ManagedUpdate();
  // The view stops drawing, and keeps its objects alive.
  void ShowViewCanvas();
  void HideViewCanvas();
  void EnableViewInput();
  void DisableViewInput();

  static void Describe(engine::TypeBuilder<View>& t);
};

}  // namespace lumora
