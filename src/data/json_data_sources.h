#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lumora {

// What the JSON load needs from the device: web GETs, the cache folder, the preferences
// store and the stored file versions of the user's progress.
struct JsonDataSources {
  // Called once, on the main thread, with the body or with the error text.
  using GetDone = std::function<void(bool ok, std::string bodyOrError)>;

  // A GET of an http(s) or file URL.
  std::function<void(const std::string& url, GetDone done)> get;
  // Replaces the cached file `name` in the persistent-data folder all at once.
  std::function<bool(const std::string& name, std::string_view bytes, std::string& error)>
      writeCache;
  // Whether the persistent-data folder already has the file `name`.
  std::function<bool(const std::string& name)> cacheHas;
  // The packaged files, as a URL base ("file:///…/packaged", "jar:file://…").
  std::string streamingAssetsUrl;
  // The persistent-data folder, as a path.
  std::string persistentDataPath;
  std::function<bool(const std::string& key)> hasPreference;
  std::function<void(const std::string& key, const std::string& value)> setPreference;
  std::function<int()> storedCopyVersion;
  std::function<int()> storedContentVersion;
  std::function<void(int)> setCopyVersion;
  std::function<void(int)> setContentVersion;
};

}  // namespace lumora
