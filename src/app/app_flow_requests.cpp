/*
 * Passes each request on to the StateManager, looked up again on every call, so no pointer to it
 * is kept while scenes come and go.
 */
#include "src/app/app_flow_requests.h"

#include "engine/content/type_builder.h"
#include "src/app/state_manager.h"
#include "src/framework/managers.h"

namespace lumora {

void AppFlowRequests::Back() {
  if (auto* appState = Managers::Get<StateManager>(world())) appState->HandleBackButtonPress();
}

void AppFlowRequests::Leave() {
  if (auto* appState = Managers::Get<StateManager>(world())) appState->LeaveState();
}

void AppFlowRequests::OpenGallery() {
  if (auto* appState = Managers::Get<StateManager>(world())) appState->EnterGallery();
}

// Describes methods only, as the component has no fields of its own.
void AppFlowRequests::Describe(engine::TypeBuilder<AppFlowRequests>& t) {
  t.method("Back", &AppFlowRequests::Back)
      .method("Leave", &AppFlowRequests::Leave)
      .method("OpenGallery", &AppFlowRequests::OpenGallery);
}

}  // namespace lumora
