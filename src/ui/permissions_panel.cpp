/*
 * Handles the buttons of the permissions pop-over. RequestPermissions subscribes to the shared
 * Permissions component and starts its camera and microphone sequence; on completion the handler
 * closes the pop-over if both are granted. OpenSettings is the other way out, through the system's
 * settings page and the landing page.
 */
#include "src/ui/permissions_panel.h"

#include "engine/content/type_builder.h"
#include "src/app/state_manager.h"
#include "src/data/data_manager.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/ui/permission_plugins.h"
#include "src/ui/permissions.h"

namespace lumora {

namespace {

// Null when there is no data manager or it holds no permissions; callers then do nothing.
Permissions* ThePermissions(engine::World& world) {
  auto* data = Managers::Get<DataManager>(world);
  return data ? data->permissions.Get() : nullptr;
}

}  // namespace

void PermissionsPanel::ShowAndroidPanel() {
  if (androidPanel) androidPanel->SetActive(true);
  if (iosPanel) iosPanel->SetActive(false);
}

void PermissionsPanel::ShowIOSPanel() {
  if (androidPanel) androidPanel->SetActive(false);
  if (iosPanel) iosPanel->SetActive(true);
}

void PermissionsPanel::RequestPermissions() {
  Permissions* permissions = ThePermissions(world());
  if (!permissions) return;
  // A second press before the answer must not leave two subscriptions behind.
  permissions->OnComplete.Remove(completeToken_);
  completeToken_ = Listen(permissions->OnComplete, [this] { HandlePermissionsComplete(); });
  // Passing true goes by what is granted, so an earlier denial does not stop the dialog from being
  // requested again.
  permissions->RequestCameraAndMicPermission(true);
}

void PermissionsPanel::HandlePermissionsComplete() {
  Permissions* permissions = ThePermissions(world());
  if (!permissions) return;
  // Removed before the grant check, since OnComplete repeats every idle frame and a denial returns
  // early below.
  permissions->OnComplete.Remove(completeToken_);
  // After a denial the pop-over stays open, leaving both another try and the settings button
  // available.
  if (!permissions->HasFilterPermissions()) return;
  if (auto* view = Managers::Get<ViewManager>(world())) view->HidePermissionsPopOver();
}

void PermissionsPanel::OpenSettings() {
  OpenSettingsPlugin::OpenSettings(world());
  // Runs whether or not the settings page could be opened.
  if (auto* view = Managers::Get<ViewManager>(world())) view->HidePermissionsPopOver();
  if (auto* app = Managers::Get<StateManager>(world())) app->EnterLandingPage();
}

void PermissionsPanel::Describe(engine::TypeBuilder<PermissionsPanel>& t) {
  t.field("iosPanel", &PermissionsPanel::iosPanel)
      .field("androidPanel", &PermissionsPanel::androidPanel)
      .method("ShowAndroidPanel", &PermissionsPanel::ShowAndroidPanel)
      .method("ShowIOSPanel", &PermissionsPanel::ShowIOSPanel)
      .method("RequestPermissions", &PermissionsPanel::RequestPermissions)
      .method("OpenSettings", &PermissionsPanel::OpenSettings);
}

}  // namespace lumora
