#pragma once

namespace lumora::engine {
class Component;
}

namespace lumora {

class ExperienceItemData;
class UserData;

// Whether a component of an experience's scene may reach the user's progress for `item`: the
// item has an address and the app's registry is there (not a scene opened on its own).
bool CanReachExperienceProgress(const engine::Component& from, const ExperienceItemData* item);

// The user's progress for the experience `item` describes, or null when it cannot be reached.
UserData* ExperienceProgress(const engine::Component& from, const ExperienceItemData* item);

// The progress slot of the item's address, or -1, logged, when the content list has none.
int ExperienceProgressId(const engine::Component& from, const UserData& progress,
                         const ExperienceItemData& item);

// Reports the entry ("Lens Started" the first time, "Lens Opened" after) and records the
// visit. An address without a slot counts as a first visit and writes nothing.
void RecordExperienceVisit(const engine::Component& from, const ExperienceItemData* item);

}  // namespace lumora
