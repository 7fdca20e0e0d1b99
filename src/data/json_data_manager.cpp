/*
 * Runs the start-up load as a chain of three files: versions, then translations, then content.
 * Load records the stage in state and starts a LoadJSON routine, whose reply comes back as a world
 * event to HandleDataLoaded or HandleDataError. A good reply is applied, cached where needed and
 * followed by the next file; a failed remote one is tried again locally, and a failed local one
 * ends the load. On first set-up the packaged resources are copied before the chain begins.
 */
#include "src/data/json_data_manager.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/json/json_fields.h"
#include "engine/json/json_node.h"
#include "src/data/data_manager.h"
#include "src/data/device_json_sources.h"

namespace lumora {

namespace {

// Puts exactly one slash between the parts when the base has none at its end: "a" and "a/" joined
// with "b" both give "a/b". An empty base gives the name alone.
std::string Join(const std::string& base, const std::string& name) {
  if (base.empty() || base.back() == '/') return base + name;
  return base + "/" + name;
}

std::string NameOf(const engine::Ref<StringData>& name) { return name ? name->Value : ""; }

// A missing version function reads as 0, so a positive version in the versions file then counts as
// newer.
int Call(const std::function<int()>& f) { return f ? f() : 0; }

// Shared between a request's callback and the routine waiting on it. Both hold it by shared_ptr,
// so a reply that arrives after the routine has gone still has somewhere to write.
struct FetchReply {
  bool isDone() const { return done; }
  bool done = false;
  bool ok = false;
  std::string text;
};

}  // namespace

void JSONDataManager::ManagedAwake() {
  // A test hands in its own sources; a real run reads the device's services, and the stored
  // versions from the progress of the data manager this one belongs to.
  if (!sources.get) {
    // The progress is looked up through the owner on each call, as the owner may be destroyed and
    // its userData may be empty.
    const engine::Ref<DataManager> owner(sceneObject().GetComponentInParent<DataManager>());
    sources = DeviceJsonSources(world(), [owner]() -> UserData* {
      return owner && owner->userData ? &*owner->userData : nullptr;
    });
  }
  Events& events = StaticEvents(world());
  // These events belong to the world and not to this object, so the tokens are kept for Finish and
  // Fatal to remove the listeners.
  loadedToken_ = Listen(events.LoadComplete, [this](const std::string& d) { HandleDataLoaded(d); });
  errorToken_ = Listen(events.LoadError, [this](const std::string& e) { HandleDataError(e); });
  // The key is written by Finish, so its presence means that an earlier load ran to the end and
  // the copying can be skipped.
  if (sources.hasPreference && sources.hasPreference(DATA_INIT_KEY)) firstSetup = false;
  if (firstSetup) {
    StartRoutine(RoutineFirstSetupCopy());
    // The copy routine calls LoadVersionData itself once it is done; going on here would start the
    // chain twice.
    return;
  }
  LoadVersionData(false);
}

namespace {

// One GET through the sources, awaited by a routine.
engine::Routine Fetch(const JsonDataSources& sources, std::string url,
                      std::shared_ptr<FetchReply> reply) {
  // The caller must have checked that sources.get is set, and must keep sources alive until this
  // routine ends, as it is held by reference.
  sources.get(url, [reply](bool ok, std::string text) {
    reply->done = true;
    reply->ok = ok;
    reply->text = std::move(text);
  });
  engine::WaitUntil replied([reply] { return reply->done; });
  co_await replied;
}

}  // namespace

engine::Routine JSONDataManager::RoutineFirstSetupCopy() {
  // Copying needs all three functions; if one is missing, the routine goes straight on to the
  // versions file.
  if (sources.get && sources.writeCache && sources.cacheHas) {
    auto list = std::make_shared<FetchReply>();
    engine::Routine fetchList =
        Fetch(sources, sources.streamingAssetsUrl + "/" + resourcesList, list);
    co_await fetchList;
    if (!list->ok) log().Warning("No " + resourcesList + " to copy: " + list->text);
    std::size_t start = 0;
    // A list that could not be fetched becomes an empty text, so the loop is skipped and the load
    // still goes on.
    const std::string& text = list->ok ? list->text : std::string();
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      // The last line may lack a newline. For "a\r\n\r\nb" the loop sees "a" and an empty line,
      // once the carriage returns are erased, and then "b", which ends at the text's size.
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      std::erase(line, '\r');
      if (line.empty()) continue;
      const std::string name = sdkResourceFolder.empty() ? line : sdkResourceFolder + "/" + line;
      // A file already in the cache is kept, so a set-up that was interrupted copies just what is
      // still absent.
      if (sources.cacheHas(name)) continue;
      const std::string source = sources.streamingAssetsUrl + "/" + name;
      const std::string destination = sources.persistentDataPath + "/" + name;
      log().Info("copying from " + source + " to " + destination);
      auto file = std::make_shared<FetchReply>();
      engine::Routine fetchFile = Fetch(sources, source, file);
      co_await fetchFile;
      std::string error;
      // One failed copy is logged and the loop moves on to the next name.
      if (!file->ok || !sources.writeCache(name, file->text, error)) {
        log().Error("Could not copy " + source + ": " + (file->ok ? error : file->text));
      }
    }
  }
  LoadVersionData(false);
}

engine::Routine JSONDataManager::LoadJSON(engine::World& world, JsonDataSources sources,
                                          std::string path, bool localFile) {
  if (localFile) path = "file://" + path;
  world.log().Info("LOADING FILE :: " + path);
  Events& events = StaticEvents(world);
  if (!sources.get) {
    // Raised as an ordinary load error, so the chain falls back or stops as it would for a failed
    // request.
    events.LoadError.Raise("no web requests to fetch " + path);
    co_return;
  }
  auto reply = std::make_shared<FetchReply>();
  sources.get(path, [reply](bool ok, std::string text) {
    reply->done = true;
    reply->ok = ok;
    reply->text = std::move(text);
  });
  // A named awaitable: g++ 12 destroys a temporary one twice across the suspension.
  engine::WaitUntil replied([reply] { return reply->done; });
  co_await replied;
  if (reply->ok) {
    // The handler listening to this event starts the next file's routine from inside the call.
    events.LoadComplete.Raise(reply->text);
  } else {
    events.LoadError.Raise(reply->text);
  }
}

void JSONDataManager::Load(const engine::Ref<StringData>& fileName, bool remote,
                           LoadingState remoteState, LoadingState localState) {
  const std::string name = NameOf(fileName);
  // The state has to be set before the routine starts, because the handlers use it to tell which
  // file a reply belongs to.
  state = remote ? remoteState : localState;
  // Remote files, and packaged ones during first set-up, are to be cached. A file read from the
  // persistent folder is already there, so its name is left empty and CacheLoaded does nothing.
  pendingSaveName_ = (remote || firstSetup) ? name : "";
  std::string path;
  bool localFile = false;
  if (remote) {
    path = Join(remoteDataLocation ? remoteDataLocation->Value() : "", name);
  } else if (firstSetup) {
    path = Join(sources.streamingAssetsUrl, name);
  } else {
    path = Join(sources.persistentDataPath, name);
    localFile = true;
  }
  StartRoutine(LoadJSON(world(), sources, path, localFile));
}

void JSONDataManager::LoadVersionData(bool forceLocal) {
  // There is no version to compare yet, so the remote file is tried first unless the error handler
  // forces the local one.
  Load(versionsFileName, !forceLocal, LoadingState::LOADING_VERSIONS_REMOTE,
       LoadingState::LOADING_VERSIONS_LOCAL);
}

void JSONDataManager::LoadTranslations(bool forceLocal) {
  const int stored = Call(sources.storedCopyVersion);
  world().log().Info("Translations versions : Local = " + std::to_string(stored) +
                     " : Remote = " + std::to_string(dataVersions.copyVersion));
  // Remote is chosen when the stored version is older: stored 3 against 5 downloads, while 5
  // against 5 reads locally. forceLocal overrides this after a failed download.
  Load(translationsFileName, !forceLocal && stored < dataVersions.copyVersion,
       LoadingState::LOADING_COPY_REMOTE, LoadingState::LOADING_COPY_LOCAL);
}

void JSONDataManager::LoadContentData(bool forceLocal) {
  // The same rule as for the translations, applied to the content version.
  const bool remote =
      !forceLocal && Call(sources.storedContentVersion) < dataVersions.contentVersion;
  Load(contentListFileName, remote, LoadingState::LOADING_CONTENT_REMOTE,
       LoadingState::LOADING_CONTENT_LOCAL);
}

void JSONDataManager::CacheLoaded(const std::string& data) {
  if (pendingSaveName_.empty()) return;
  std::string error;
  if (!sources.writeCache || !sources.writeCache(pendingSaveName_, data, error)) {
    // A failed write is just a warning, since the data is already in memory and this run can
    // continue.
    world().log().Warning("Could not cache " + pendingSaveName_ + " :: " + error);
  }
}

void JSONDataManager::HandleDataLoaded(const std::string& data) {
  switch (state) {
    case LoadingState::LOADING_VERSIONS_REMOTE:
    case LoadingState::LOADING_VERSIONS_LOCAL: {
      std::string error;
      if (!engine::FromJsonOverwrite(data, dataVersions, error)) {
        // The state has not moved on, so a malformed file is treated like a failed download: a
        // remote one leads to the local copy, a local one to Fatal.
        HandleDataError("versions file: " + error);
        return;
      }
      // Caching follows the parse, so a file that cannot be read does not replace the cached copy.
      CacheLoaded(data);
      LoadTranslations(false);
      return;
    }
    case LoadingState::LOADING_COPY_REMOTE:
    case LoadingState::LOADING_COPY_LOCAL: {
      const engine::JsonDocument doc = engine::JsonDocument::Parse(data);
      // A copy file has to parse and hold a "data" object; otherwise it is rejected before it
      // reaches the cache or the locale manager.
      if (!doc.ok() || !doc.root()["data"].IsObject()) {
        HandleDataError("copy file: " +
                        (doc.ok() ? std::string("no \"data\" object") : doc.error()));
        return;
      }
      CacheLoaded(data);
      if (localeManager) localeManager->SetData(data);
      // The version is recorded for a remote file alone. After a fallback to the local copy the
      // stored number stays older, so the next start tries the download again.
      if (state == LoadingState::LOADING_COPY_REMOTE &&
          dataVersions.copyVersion != Call(sources.storedCopyVersion) && sources.setCopyVersion) {
        sources.setCopyVersion(dataVersions.copyVersion);
      }
      LoadContentData(false);
      return;
    }
    case LoadingState::LOADING_CONTENT_REMOTE:
    case LoadingState::LOADING_CONTENT_LOCAL: {
      std::string error;
      if (!experienceDataManager) {
        HandleDataError("content file: no experience data manager");
        return;
      }
      // SetData checks and merges in one step, and a rejected file changes nothing, so the local
      // retry starts from the same entries.
      if (!experienceDataManager->SetData(data, error)) {
        HandleDataError("content file: " + error);
        return;
      }
      CacheLoaded(data);
      if (state == LoadingState::LOADING_CONTENT_REMOTE &&
          dataVersions.contentVersion != Call(sources.storedContentVersion) &&
          sources.setContentVersion) {
        sources.setContentVersion(dataVersions.contentVersion);
      }
      Finish();
      return;
    }
    // A reply that arrives in another state, such as after COMPLETE, is ignored.
    default:
      return;
  }
}

void JSONDataManager::HandleDataError(const std::string& error) {
  engine::Log& log = world().log();
  // Each remote state retries its own file with forceLocal, and each local state ends in Fatal, so
  // a stage is tried at most twice.
  switch (state) {
    case LoadingState::LOADING_VERSIONS_REMOTE:
      log.Warning("Error Loading remote version data :: \n" + error);
      LoadVersionData(true);
      return;
    case LoadingState::LOADING_VERSIONS_LOCAL:
      log.Warning("Error Loading local version data :: \n" + error);
      Fatal("FATAL ERROR LOADING VERSION DATA");
      return;
    case LoadingState::LOADING_COPY_REMOTE:
      log.Warning("Error loading copy :: \n" + error);
      LoadTranslations(true);
      return;
    case LoadingState::LOADING_COPY_LOCAL:
      log.Warning("Error loading copy :: \n" + error);
      Fatal("FATAL ERROR LOADING TRANSLATION DATA");
      return;
    case LoadingState::LOADING_CONTENT_REMOTE:
      log.Warning("Error loading content :: \n" + error);
      LoadContentData(true);
      return;
    case LoadingState::LOADING_CONTENT_LOCAL:
      log.Warning("Error loading content :: \n" + error);
      Fatal("FATAL ERROR LOADING CONTENT DATA");
      return;
    default:
      return;
  }
}

// AppDataInitialised is not raised on this path, so whatever waits for that event does not go
// ahead.
void JSONDataManager::Fatal(const char* message) {
  world().log().Error(message);
  // Stopped for good: later replies must not move the load on.
  Events& events = StaticEvents(world());
  events.LoadComplete.Remove(loadedToken_);
  events.LoadError.Remove(errorToken_);
}

void JSONDataManager::Finish() {
  // Written at the end of the whole chain, so a first set-up that stopped earlier is run again at
  // the next start.
  if (firstSetup && sources.setPreference) sources.setPreference(DATA_INIT_KEY, DATA_INIT_VALUE);
  Events& events = StaticEvents(world());
  events.LoadComplete.Remove(loadedToken_);
  events.LoadError.Remove(errorToken_);
  // Set before the event is raised, so its listeners already find the load complete.
  state = LoadingState::COMPLETE;
  events.AppDataInitialised.Raise();
}

void JSONDataManager::Describe(engine::TypeBuilder<JSONDataManager>& t) {
  t.field("localeManager", &JSONDataManager::localeManager)
      .field("experienceDataManager", &JSONDataManager::experienceDataManager)
      .field("remoteDataLocation", &JSONDataManager::remoteDataLocation)
      .field("versionsFileName", &JSONDataManager::versionsFileName)
      .field("translationsFileName", &JSONDataManager::translationsFileName)
      .field("contentListFileName", &JSONDataManager::contentListFileName);
}

}  // namespace lumora
