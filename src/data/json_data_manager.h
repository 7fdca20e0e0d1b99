#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "src/data/data_versions.h"
#include "src/data/experience_data_manager.h"
#include "src/data/json_data_sources.h"
#include "src/framework/data_assets.h"
#include "src/framework/locale_manager.h"
#include "src/loading/end_point_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Loads the versions, copy and content files once per launch, each from the remote location
// or from a local copy, keeps the local copies fresh and announces when all three are in.
class JSONDataManager : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<JSONDataManager>& t);

  enum class LoadingState {
    IDLE = 0,
    LOADING_VERSIONS_REMOTE = 1,
    LOADING_VERSIONS_LOCAL = 2,
    LOADING_COPY_REMOTE = 3,
    LOADING_COPY_LOCAL = 4,
    LOADING_CONTENT_REMOTE = 5,
    LOADING_CONTENT_LOCAL = 6,
    COMPLETE = 7,
  };

  static constexpr const char* DATA_INIT_KEY = "DataInitDone";
  static constexpr const char* DATA_INIT_VALUE = "youbetcha";

  // Events every JSON data manager of the world shares.
  struct Events {
    engine::Event<> AppDataInitialised;
    engine::Event<std::string> LoadComplete;
    engine::Event<std::string> LoadError;
  };
  static Events& StaticEvents(engine::World& world) { return world.Global<Events>(); }

  engine::Ref<LocaleManager> localeManager;
  engine::Ref<ExperienceDataManager> experienceDataManager;
  engine::Ref<EndPointData> remoteDataLocation;
  engine::Ref<StringData> versionsFileName;
  engine::Ref<StringData> translationsFileName;
  engine::Ref<StringData> contentListFileName;
  JsonDataSources sources;

  DataVersions dataVersions;
  LoadingState state = LoadingState::IDLE;
  bool firstSetup = true;
  // The first-setup copy: a packaged text file listing, one a line, the face-tracking SDK's
  // resource files, which are copied from the packaged folder's `sdkResourceFolder` to the
  // same folder under the persistent data. Authored.
  std::string resourcesList = "ResourcesList";
  std::string sdkResourceFolder;

  void ManagedAwake();
  void LoadVersionData(bool forceLocal);
  engine::Routine RoutineFirstSetupCopy();
  void LoadTranslations(bool forceLocal);
  void LoadContentData(bool forceLocal);
  void HandleDataLoaded(const std::string& data);
  void HandleDataError(const std::string& error);

  // Fetches one file and reports it through LoadComplete or LoadError.
  static engine::Routine LoadJSON(engine::World& world, JsonDataSources sources, std::string path,
                                  bool localFile);

 private:
  void Load(const engine::Ref<StringData>& fileName, bool remote, LoadingState remoteState,
            LoadingState localState);
  // A parsed file is cached before the load goes on; a failed write only warns, since the
  // data in memory is good.
  void CacheLoaded(const std::string& data);
  void Finish();
  void Fatal(const char* message);

  engine::EventToken loadedToken_;
  engine::EventToken errorToken_;
  std::string pendingSaveName_;
};

}  // namespace lumora
