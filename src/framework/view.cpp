/*
 * Gathers the parts of one screen and switches its drawing and input. ManagedAwake has to run
 * first: it fills the references that the other methods use, and while those are unset the others
 * do nothing.
 */
#include "src/framework/view.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "src/framework/localised_text.h"
#include "src/framework/trevik_button.h"
#include "src/framework/view_behavior_base.h"

namespace lumora {

namespace {
template <class T>
std::vector<engine::Ref<T>> RefsBelow(const engine::SceneObject& object) {
  std::vector<engine::Ref<T>> refs;
  for (T* found : object.GetComponentsInChildren<T>(true)) refs.emplace_back(found);
  return refs;
}
}  // namespace

void View::ManagedAwake() {
  canvas = sceneObject().GetComponentInChildren<engine::Canvas>(true);
  canvasRaycaster = sceneObject().GetComponentInChildren<engine::CanvasGroup>(true);
  buttons = RefsBelow<TrevikButton>(sceneObject());
  localisedText = RefsBelow<LocalisedText>(sceneObject());
  // The behaviour is sought on the view's own object, unlike the pieces above, and is set up last
  // so that it can read them.
  viewBehavior = sceneObject().GetComponent<ViewBehaviorBase>();
  if (viewBehavior) viewBehavior->ManagedAwake();
}

void View::ManagedUpdate() {
  if (viewBehavior) viewBehavior->ManagedUpdate();
}

void View::ShowViewCanvas() {
  if (canvas) canvas->SetEnabled(true);
}

void View::HideViewCanvas() {
  // Input is a separate switch: hiding leaves blocksRaycasts as it was.
  if (canvas) canvas->SetEnabled(false);
}

void View::EnableViewInput() {
  if (canvasRaycaster) canvasRaycaster->blocksRaycasts = true;
}

void View::DisableViewInput() {
  if (canvasRaycaster) canvasRaycaster->blocksRaycasts = false;
}

// Of the view's references just data is registered; the others are filled by ManagedAwake.
void View::Describe(engine::TypeBuilder<View>& t) {
  t.field("data", &View::data)
      .method("ShowViewCanvas", &View::ShowViewCanvas)
      .method("HideViewCanvas", &View::HideViewCanvas)
      .method("EnableViewInput", &View::EnableViewInput)
      .method("DisableViewInput", &View::DisableViewInput);
}

}  // namespace lumora
