/*
 * Turns a capture event into the matching AppTracking call, filling its arguments from the
 * selected experience item. It returns without sending when the managers, the tracker or the item
 * are not there, so callers need no checks of their own.
 */
#include "src/capture/capture_tracking.h"

#include "src/data/experience_item_data.h"
#include "src/data/experience_selected_data.h"
#include "src/framework/managers.h"
#include "src/tracking/app_screen.h"
#include "src/tracking/app_tracking.h"

namespace lumora {

void TrackCapture(engine::World& world, ExperienceSelectedData* selection, CaptureEvent event) {
  // Comes first so that Managers::Get is not reached before initialisation.
  if (!Managers::HasInitialised(world)) return;
  AppTracking* tracking = Managers::Get<AppTracking>(world);
  // A null selection ends up as a null item, so one test below covers both cases.
  const ExperienceItemData* item = selection ? selection->Selected().Get() : nullptr;
  if (!tracking || !item) return;
  const std::string lensName = ScreenName(item->appScreen);
  switch (event) {
    case CaptureEvent::PhotoTaken:
      tracking->TrackPhotoTaken(item->address, lensName, item->cameraEffectName);
      break;
    case CaptureEvent::VideoTaken:
      tracking->TrackVideoTaken(item->address, lensName, item->cameraEffectName);
      break;
    case CaptureEvent::PhotoShared:
      tracking->TrackPhotoShared(item->address, lensName, item->cameraEffectName);
      break;
    case CaptureEvent::VideoShared:
      tracking->TrackVideoShared(item->address, lensName, item->cameraEffectName);
      break;
  }
}

}  // namespace lumora
