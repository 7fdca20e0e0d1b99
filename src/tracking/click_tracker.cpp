/*
 * Passes an authored button tag to AppTracking when the button is clicked.
 */
#include "src/tracking/click_tracker.h"

#include "engine/content/type_builder.h"

#include "src/framework/managers.h"
#include "src/tracking/app_tracking.h"

namespace lumora {

void ClickTracker::TrackClick() {
  // A button without a tag sends no report, and neither does a press while AppTracking cannot be
  // found.
  if (buttonTag.empty()) return;
  if (AppTracking* tracking = Managers::Get<AppTracking>(world())) {
    tracking->TrackButonClicked(buttonTag);
  }
}

void ClickTracker::Describe(engine::TypeBuilder<ClickTracker>& t) {
  t.field("buttonTag", &ClickTracker::buttonTag).method("TrackClick", &ClickTracker::TrackClick);
}

}  // namespace lumora
