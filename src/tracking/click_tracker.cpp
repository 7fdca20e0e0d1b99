#include "src/tracking/click_tracker.h"

#include "src/framework/managers.h"
#include "src/tracking/app_tracking.h"

namespace lumora {

void ClickTracker::TrackClick() {
  if (buttonTag.empty()) return;
  if (AppTracking* tracking = Managers::Get<AppTracking>(world())) {
    tracking->TrackButonClicked(buttonTag);
  }
}

}  // namespace lumora
