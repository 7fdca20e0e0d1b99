/*
 * Walks through the first-run pages with curPage as the single state: buttons change it, then
 * UpdatePageDisplay brings dots, pictures, copy strip and button text in line with it. Continue
 * moves pages 0 and 1 forward, while page 2 either starts the permission sequence or moves to page
 * 3, whose continue finishes. The permission answer comes back through the OnComplete event of the
 * shared Permissions component, which Start takes from the data manager.
 */
#include "src/ui/onboarding.h"

#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "src/app/state_manager.h"
#include "src/data/data_manager.h"
#include "src/experience/ar_helper.h"
#include "src/framework/locale_manager.h"
#include "src/framework/managers.h"
#include "src/tracking/app_tracking.h"

namespace lumora {

void Onboarding::Start() {
  const bool ar = ARHelper::Of(world()).isARCapable;
  engine::SetActiveIfSet(copyAR, ar);
  engine::SetActiveIfSet(copyNoAR, !ar);
  UpdatePageDisplay();
  // UpdatePageDisplay has just begun to fade the dots; SetPage kills those fades so the first dot
  // is right at once.
  if (pageDisplay) pageDisplay->SetPage(0);
  if (auto* data = Managers::Get<DataManager>(world())) permissions = data->permissions;
  if (userCounter) userCounter->IncrementUserCount();
}

void Onboarding::ContinueClicked() {
  switch (curPage) {
    case 0:
    case 1:
      ++curPage;
      UpdatePageDisplay();
      break;
    case 2:
      HandleARDetectionStatusChange();
      break;
    default:
      FinishOnboarding();
      break;
  }
  if (!Managers::HasInitialised(world())) return;
  // curPage has already moved on here: a press on page 0 is tracked as "Continue Page 1".
  if (auto* tracking = Managers::Get<AppTracking>(world()))
    tracking->TrackButonClicked("Continue Page " + std::to_string(curPage));
}

void Onboarding::HandleARDetectionStatusChange() {
  // One unasked permission is enough: with the camera asked but not the microphone, the request
  // still starts. Without a Permissions component the walk-through goes on to page 3.
  const bool askNow =
      ARHelper::Of(world()).isARCapable && permissions &&
      (!permissions->HasAskedCameraAccess() || !permissions->HasAskedMicrophoneAccess());
  if (askNow) {
    // Drops the subscription of an earlier press, so that one completion does not run the handler
    // twice.
    permissions->OnComplete.Remove(permissionsToken_);
    permissionsToken_ = Listen(permissions->OnComplete, [this] { HandlePermissionsComplete(); });
    permissions->RequestCameraAndMicPermission(false);
    return;
  }
  ++curPage;
  UpdatePageDisplay();
}

void Onboarding::HandlePermissionsComplete() {
  // OnComplete is raised again on every idle frame, so staying subscribed would run this handler
  // each frame.
  if (permissions) permissions->OnComplete.Remove(permissionsToken_);
  // What counts is having been asked, not the grant, so a person who denied both also finishes
  // here.
  if (permissions && permissions->HasAskedCameraAccess() &&
      permissions->HasAskedMicrophoneAccess()) {
    FinishOnboarding();
  } else {
    ContinueClicked();
  }
}

void Onboarding::FinishOnboarding() {
  if (auto* app = Managers::Get<StateManager>(world())) app->ChangeToState(app->LEAVE_STATE.Get());
}

void Onboarding::GoBack() {
  if (curPage <= 0) return;
  --curPage;
  UpdatePageDisplay();
}

void Onboarding::UpdatePageDisplay() {
  if (pageDisplay) pageDisplay->FadePage(curPage);
  // The first picture serves page 3 as well.
  engine::SetActiveIfSet(image0, curPage == 0 || curPage == 3);
  engine::SetActiveIfSet(image1, curPage == 1);
  engine::SetActiveIfSet(image2, curPage == 2);
  if (copyPanel) {
    // Kills a slide still running, so that quick presses do not leave two tweens moving the strip.
    world().Global<engine::TweenEngine>().Kill(copyPanel.Get());
    // Page 0 rests at x = 750, page 1 at 0, page 2 at -750 and page 3 at -1500.
    engine::DoAnchorPosAxis(*copyPanel, engine::Axis::X,
                            kPageWidth - kPageWidth * static_cast<float>(curPage), 0.5f)
        .SetEase(engine::Ease::InOutQuad);
  }
  if (!Managers::HasInitialised(world()) || !continueButtonText) return;
  // The default is the text for page 3; the earlier pages override it below.
  const std::string* tag = &continueCopyTag2NoAR;
  if (curPage == 0) tag = &continueCopyTag1;
  if (curPage == 1) tag = &continueCopyTag2;
  if (curPage == 2) tag = &continueCopyTag3;
  if (auto* locale = LocaleManager::Find(world()))
    continueButtonText->text = locale->GetLocalisedString(*tag);
}

void Onboarding::Describe(engine::TypeBuilder<Onboarding>& t) {
  t.field("pageDisplay", &Onboarding::pageDisplay)
      .field("copyPanel", &Onboarding::copyPanel)
      .field("image0", &Onboarding::image0)
      .field("image1", &Onboarding::image1)
      .field("image2", &Onboarding::image2)
      .field("page0", &Onboarding::page0)
      .field("page1", &Onboarding::page1)
      .field("page2", &Onboarding::page2)
      .field("page3", &Onboarding::page3)
      .field("copyAR", &Onboarding::copyAR)
      .field("copyNoAR", &Onboarding::copyNoAR)
      .field("notNowButton", &Onboarding::notNowButton)
      .field("continueButtonText", &Onboarding::continueButtonText)
      .field("userCounter", &Onboarding::userCounter)
      .field("continueCopyTag1", &Onboarding::continueCopyTag1)
      .field("continueCopyTag2", &Onboarding::continueCopyTag2)
      .field("continueCopyTag3", &Onboarding::continueCopyTag3)
      .field("continueCopyTag2NoAR", &Onboarding::continueCopyTag2NoAR)
      .method("ContinueClicked", &Onboarding::ContinueClicked)
      .method("GoBack", &Onboarding::GoBack)
      .method("FinishOnboarding", &Onboarding::FinishOnboarding);
}

}  // namespace lumora
