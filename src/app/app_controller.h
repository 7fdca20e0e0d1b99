#pragma once

#include <functional>
#include <string>

#include "engine/catalog/catalog.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "src/app/download_error_view.h"
#include "src/app/native_bridge_data.h"
#include "src/loading/addressable_size_loader.h"
#include "src/loading/transition_screen.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The app scene's controller: brings up the host bridge, waits for the host's start message,
// downloads the initial label's bundles, checks nothing of it is left to download, loads the
// main scene under the logo transition and then unloads the app scene. Any failure on the
// way parks the flow on the download error view.
class AppController : public engine::Component {
 public:
  std::string appScenePath;
  std::string mainSceneAddress;
  std::string initalAssetsLabel;
  engine::Ref<NativeBridgeData> nativeBridgeData;
  engine::Ref<TransitionScreen> transitionScreen;
  engine::Ref<DownloadErrorView> downloadErrorView;

  // Starts the chain at once, with no host and no start parameters.
  void StartEditor();
  void StartIntegrated();
  void StartStandalone() { StartEditor(); }
  void StartApp(const std::string& countryCode, const std::string& contentID);
  void LoadMainScene();
  void OnDownloadComplete(engine::CatalogOperation& handle);
  void OnSizeCheckComplete(AddressableSizeResult result);
  void OnMainSceneLoaded();
  void UnloadAppScene();
  void ExitApp();
  void DelayedClosePlexa();

  engine::Routine RoutineDownloadLoadScene(std::string label);
  engine::Routine RoutineLoadScene(std::string address, engine::LoadSceneMode mode,
                                   std::function<void()> onCompleted);
  engine::Routine RoutineUnloadAppScene();

  void Awake() override;
  void Start() override;

  static void Describe(engine::TypeBuilder<AppController>& t);

 private:
  void ShowError();
};

}  // namespace lumora
