/*
 * Builds the set of functions through which the JSON load reaches the world's services and the
 * user's stored versions. Each group is filled in if its service or the progress function exists
 * now, and is left empty otherwise. The functions look their service up again on each call, so
 * they also cope with one that has since been replaced or removed.
 */
#include "src/data/device_json_sources.h"

#include <memory>

#include "engine/core/services.h"
#include "engine/services/files.h"
#include "engine/services/preferences.h"
#include "engine/services/web_requests.h"
#include "src/data/user_data.h"

namespace lumora {

namespace {

// The request's own error text wins; without one the status is reported, as in "HTTP 404 for"
// followed by the address.
std::string FailureText(const engine::WebRequest& request) {
  if (!request.error().empty()) return request.error();
  return "HTTP " + std::to_string(request.responseCode()) + " for " + request.url();
}

}  // namespace

JsonDataSources DeviceJsonSources(engine::World& world, std::function<UserData*()> progress) {
  JsonDataSources s;
  // The lambdas keep this pointer, so the world must outlive the returned sources.
  engine::World* w = &world;
  if (engine::GetService<engine::WebRequests>(world)) {
    // Looked up per request: the composition root may replace the service between runs.
    s.get = [w](const std::string& url, JsonDataSources::GetDone done) {
      auto* web = engine::GetService<engine::WebRequests>(*w);
      // A service lost since set-up is still answered through done, because the load waits for a
      // reply and would otherwise hang.
      if (!web) return done(false, "no web requests to fetch " + url);
      auto request = web->Get(url);
      request->OnCompleted([done = std::move(done)](engine::WebRequest& r) {
        if (r.succeeded()) {
          done(true, std::string(r.text()));
        } else {
          done(false, FailureText(r));
        }
      });
    };
  }
  if (auto* files = engine::GetService<engine::FileSystem>(world)) {
    // Both paths are read once, here, unlike the file system itself, which the lambdas below fetch
    // anew.
    s.streamingAssetsUrl = engine::FileUrl(files->packagedPath());
    s.persistentDataPath = files->persistentDataPath().string();
    s.writeCache = [w](const std::string& name, std::string_view bytes, std::string& error) {
      auto* fs = engine::GetService<engine::FileSystem>(*w);
      // The comma expression sets the error text and then returns false.
      if (!fs) return error = "no file system", false;
      return fs->WriteAtomically(fs->persistentDataPath() / name, bytes, error);
    };
    s.cacheHas = [w](const std::string& name) {
      auto* fs = engine::GetService<engine::FileSystem>(*w);
      // Without a file system the file counts as not cached.
      return fs && fs->Exists(fs->persistentDataPath() / name);
    };
  }
  if (engine::GetService<engine::Preferences>(world)) {
    s.hasPreference = [w](const std::string& key) {
      auto* prefs = engine::GetService<engine::Preferences>(*w);
      return prefs && prefs->HasKey(key);
    };
    s.setPreference = [w](const std::string& key, const std::string& value) {
      auto* prefs = engine::GetService<engine::Preferences>(*w);
      if (!prefs) return;
      prefs->SetString(key, value);
      // A failed save is logged and not reported to the caller.
      if (!prefs->Save()) w->log().Warning("Could not save " + key + " :: " + prefs->lastError());
    };
  }
  if (progress) {
    // Four lambdas share this one function. They call it each time instead of keeping its result,
    // since the record may appear later or go away.
    auto shared = std::make_shared<std::function<UserData*()>>(std::move(progress));
    s.storedCopyVersion = [shared] {
      UserData* user = (*shared)();
      return user ? user->copyVersion : 0;
    };
    s.storedContentVersion = [shared] {
      UserData* user = (*shared)();
      return user ? user->contentVersion : 0;
    };
    s.setCopyVersion = [shared](int version) {
      if (UserData* user = (*shared)()) user->SetCopyVersion(version);
    };
    s.setContentVersion = [shared](int version) {
      if (UserData* user = (*shared)()) user->SetContentVersion(version);
    };
  }
  return s;
}

}  // namespace lumora
