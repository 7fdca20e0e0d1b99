/*
 * Drives the app from start-up to the main scene as a chain of callbacks and routines. The host's
 * start message leads to StartApp, which stores the start parameters and shows the transition;
 * LoadMainScene then runs download, size check and scene load, each step starting the next. Once
 * the main scene is in, the transition is hidden and the app scene unloaded. Failures in the chain
 * end in ShowError, and the error view's retry enters again at LoadMainScene. Callbacks handed to
 * other objects hold a Ref and test it, since the controller may be gone when they run.
 */
#include "src/app/app_controller.h"

#include "engine/content/type_builder.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "src/app/native_bridge.h"

namespace lumora {

// Without an error view there is nothing to listen to; the rest of the flow still runs, and
// ShowError then does nothing.
void AppController::Awake() {
  if (!downloadErrorView) return;
  Listen(downloadErrorView->OnBackClicked, [this] { ExitApp(); });
  Listen(downloadErrorView->OnRetryClicked, [this] { LoadMainScene(); });
}

void AppController::Start() {
  // There is no editor here: a desktop or device run always goes through the host.
  auto bridge = NativeBridge::Instance(world());
  const bool hasParentApp = bridge && bridge->HasParentApp();
  StartIntegrated();
  // Comes after StartIntegrated, so the listener for the start message is already in place when
  // OnPlexaInit is called.
  if (!hasParentApp && bridge) bridge->OnPlexaInit();
}

void AppController::StartEditor() {
  if (!transitionScreen) return;
  const engine::Ref<AppController> self(this);
  transitionScreen->Show(TransitionType::FadeWithLogo, [self] {
    if (self) self->LoadMainScene();
  });
}

void AppController::StartIntegrated() {
  auto bridge = NativeBridge::Instance(world());
  if (!bridge) return;
  bridge->Init();
  // Subscribed before OnPlexaReady tells the host it may go on; in the other order a start message
  // sent in direct answer would find no listener. A missing country code or content ID reaches
  // StartApp as an empty string.
  Listen(NativeBridge::StaticEvents(world()).OnStartMethodCalled,
         [this](const std::optional<std::string>& countryCode,
                const std::optional<std::string>& contentID) {
           StartApp(countryCode.value_or(""), contentID.value_or(""));
         });
  bridge->OnPlexaReady();
}

void AppController::StartApp(const std::string& countryCode, const std::string& contentID) {
  auto params = std::make_shared<StartParams>();
  // The pointer is handed over before the fields are filled. It is shared, so whoever keeps it
  // sees the values written just below.
  if (nativeBridgeData) nativeBridgeData->SetQueueStartParams(params);
  params->countryCode = countryCode;
  params->contentID = contentID;
  if (!transitionScreen) {
    LoadMainScene();
    return;
  }
  const engine::Ref<AppController> self(this);
  transitionScreen->Show(TransitionType::FadeWithLogo, [self] {
    if (self) self->LoadMainScene();
  });
}

// Entry point for both the first attempt and a retry, which is why it hides the error view first.
// A retry repeats the download step too, not only the scene load.
void AppController::LoadMainScene() {
  if (downloadErrorView) downloadErrorView->Hide();
  StartRoutine(RoutineDownloadLoadScene(initalAssetsLabel));
}

// Takes the label by value: the coroutine then owns its copy across the frames it waits. The
// result is handled by the OnCompleted callback, and the loop below only keeps the routine and its
// operation going until that is done.
engine::Routine AppController::RoutineDownloadLoadScene(std::string label) {
  auto* catalog = engine::GetService<engine::Catalog>(world());
  if (!catalog) {
    ShowError();
    co_return;
  }
  auto operation = catalog->DownloadDependencies(label);
  const engine::Ref<AppController> self(this);
  operation->OnCompleted([self](engine::CatalogOperation& handle) {
    if (self) self->OnDownloadComplete(handle);
  });
  while (!operation->isDone()) co_await engine::NextFrame();
}

void AppController::OnDownloadComplete(engine::CatalogOperation& handle) {
  if (!handle.succeeded()) {
    ShowError();
    return;
  }
  const engine::Ref<AppController> self(this);
  // Asks about the same label that was just downloaded, as a check that success really left
  // nothing to fetch. Only a size of 0 lets the main scene load.
  AddressableSizeLoader::GetDownloadSize(*this, initalAssetsLabel,
                                         [self](AddressableSizeResult result) {
                                           if (self) self->OnSizeCheckComplete(result);
                                         });
}

void AppController::OnSizeCheckComplete(AddressableSizeResult result) {
  // Bytes still missing, or -1 after a failed query: either way the main scene cannot load.
  if (result.size != 0) {
    ShowError();
    return;
  }
  const engine::Ref<AppController> self(this);
  // Additive keeps the app scene loaded beside the main one, so this controller is still there to
  // end the transition and unload its own scene.
  StartRoutine(RoutineLoadScene(mainSceneAddress, engine::LoadSceneMode::Additive, [self] {
    if (self) self->OnMainSceneLoaded();
  }));
}

engine::Routine AppController::RoutineLoadScene(std::string address, engine::LoadSceneMode mode,
                                                std::function<void()> onCompleted) {
  auto* catalog = engine::GetService<engine::Catalog>(world());
  if (!catalog) {
    ShowError();
    co_return;
  }
  auto operation = catalog->LoadScene(address, mode);
  while (!operation->isDone()) co_await engine::NextFrame();
  // Unlike the download routine, this one reads the outcome itself after the wait, and calls
  // onCompleted only on success.
  if (operation->succeeded()) {
    if (onCompleted) onCompleted();
  } else {
    ShowError();
  }
}

// The app scene goes in either case: directly when there is no transition screen, otherwise
// through the callback given to Hide.
void AppController::OnMainSceneLoaded() {
  if (!transitionScreen) {
    UnloadAppScene();
    return;
  }
  const engine::Ref<AppController> self(this);
  transitionScreen->Hide(TransitionType::FadeWithLogo, [self] {
    if (self) self->UnloadAppScene();
  });
}

void AppController::UnloadAppScene() { StartRoutine(RoutineUnloadAppScene()); }

engine::Routine AppController::RoutineUnloadAppScene() {
  // The unload destroys this controller, and with it this routine, once it is done.
  auto operation = world().UnloadSceneAsync(appScenePath);
  while (operation && !operation->isDone()) co_await engine::NextFrame();
}

void AppController::ExitApp() {
  if (downloadErrorView) downloadErrorView->Hide();
  // The host is asked to close 0.3 seconds after the error view is told to hide, not in the same
  // call.
  Invoke(
      "DelayedClosePlexa", [this] { DelayedClosePlexa(); }, 0.3f);
}

void AppController::DelayedClosePlexa() {
  if (auto bridge = NativeBridge::Instance(world())) bridge->ClosePlexa();
}

void AppController::ShowError() {
  if (downloadErrorView) downloadErrorView->Show();
}

// The strings are separate from the C++ names: renaming a member leaves its described name as it
// was until the string is changed too.
void AppController::Describe(engine::TypeBuilder<AppController>& t) {
  t.field("appScenePath", &AppController::appScenePath)
      .field("mainSceneAddress", &AppController::mainSceneAddress)
      .field("initalAssetsLabel", &AppController::initalAssetsLabel)
      .field("nativeBridgeData", &AppController::nativeBridgeData)
      .field("transitionScreen", &AppController::transitionScreen)
      .field("downloadErrorView", &AppController::downloadErrorView)
      .method("StartEditor", &AppController::StartEditor)
      .method("LoadMainScene", &AppController::LoadMainScene)
      .method("ExitApp", &AppController::ExitApp);
}

}  // namespace lumora
