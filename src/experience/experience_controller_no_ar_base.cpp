/*
 * Takes a scene without AR from waking to its intro: Awake subscribes to the state machine, Start
 * records the visit and requests the intro state, and that state change calls StartIntro.
 */
#include "src/experience/experience_controller_no_ar_base.h"

#include "engine/content/type_builder.h"
#include "src/experience/experience_visit.h"

namespace lumora {

void ExperienceControllerNoARBase::Awake() {
  if (!stateMachine) return;
  stateMachine->Reset();
  // Subscribed in Awake because Start requests the intro, and that change must find the listener
  // in place.
  Listen(stateMachine->OnStateChange, [this](State* current, State* /*previous*/) {
    if (current && current == introState.Get()) StartIntro();
  });
}

void ExperienceControllerNoARBase::Start() { StartExperience(); }

void ExperienceControllerNoARBase::StartExperience() {
  // The visit is recorded even when no state machine or intro state is set.
  RecordExperienceVisit(*this, experienceItemData.Get());
  if (stateMachine && introState) stateMachine->ChangeToState(introState.Get());
}

void ExperienceControllerNoARBase::Describe(engine::TypeBuilder<ExperienceControllerNoARBase>& t) {
  t.field("stateMachine", &ExperienceControllerNoARBase::stateMachine)
      .field("introState", &ExperienceControllerNoARBase::introState)
      .field("experienceItemData", &ExperienceControllerNoARBase::experienceItemData)
      .method("StopExperience", &ExperienceControllerNoARBase::StopExperience);
}

}  // namespace lumora
