/*
 * Passes requests for a tip on to the view manager's toast. Both calls look the toast up afresh,
 * and if the managers have not initialised, or there is no view manager or toast, they write a log
 * line and return.
 */
#include "src/ui/toast_utils.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/framework/locale_manager.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/ui/toast.h"

namespace lumora {

namespace {

Toast* TheToast(engine::World& world) {
  auto* view = Managers::Get<ViewManager>(world);
  return view ? view->Toast.Get() : nullptr;
}

}  // namespace

void ToastUtils::ShowLocalisedToast(engine::World& world, const std::string& key,
                                    ToastPosition position, float duration, float delay) {
  Toast* toast = Managers::HasInitialised(world) ? TheToast(world) : nullptr;
  if (!toast) {
    world.log().Info("ShowToast " + key);
    return;
  }
  auto* locale = LocaleManager::Find(world);
  // Without a locale manager the raw key is shown as the text.
  toast->Show(locale ? locale->GetLocalisedString(key) : key, position, duration, delay);
}

void ToastUtils::HideToast(engine::World& world) {
  Toast* toast = Managers::HasInitialised(world) ? TheToast(world) : nullptr;
  if (!toast) {
    world.log().Info("HideToast ");
    return;
  }
  if (!toast->isPaused) toast->Hide();
}

}  // namespace lumora
