/*
 * Reaches the user's progress for an experience through the item's address. The reach check guards
 * the progress lookup, the address then yields a slot id, and RecordExperienceVisit uses both to
 * report the entry and mark the slot. When progress cannot be reached, it neither reports nor
 * records.
 */
#include "src/experience/experience_visit.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "src/data/data_manager.h"
#include "src/data/experience_item_data.h"
#include "src/data/user_data.h"
#include "src/framework/managers.h"
#include "src/tracking/app_tracking.h"

namespace lumora {

bool CanReachExperienceProgress(const engine::Component& from, const ExperienceItemData* item) {
  return item && !item->address.empty() && Managers::HasInitialised(from.world());
}

UserData* ExperienceProgress(const engine::Component& from, const ExperienceItemData* item) {
  if (!CanReachExperienceProgress(from, item)) return nullptr;
  DataManager* data = Managers::Data(from.world());
  return data && data->userData ? &*data->userData : nullptr;
}

int ExperienceProgressId(const engine::Component& from, const UserData& progress,
                         const ExperienceItemData& item) {
  const int id = progress.GetIdForAddress(item.address);
  if (id == -1) {
    from.log().Warning("Experience: no progress slot for \"" + item.address +
                       "\"; the visit and lens are not kept");
  }
  return id;
}

void RecordExperienceVisit(const engine::Component& from, const ExperienceItemData* item) {
  UserData* progress = ExperienceProgress(from, item);
  if (!progress) return;
  const int id = ExperienceProgressId(from, *progress, *item);
  // Read before SetVisited below, so a first entry is reported as not yet visited. With id -1 it
  // stays false on every entry.
  const bool isVisited = id != -1 && progress->IsVisited(id);
  // Tracking is optional; without it the visit is still recorded.
  if (AppTracking* tracking = Managers::AppTracking(from.world())) {
    tracking->TrackLensEntry(item->appScreen, item->address, isVisited);
  }
  if (id != -1 && !isVisited) progress->SetVisited(id);
}

}  // namespace lumora
