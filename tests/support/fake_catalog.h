#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/catalog/catalog.h"
#include "engine/core/world.h"

namespace lumora::testing {

// A catalog whose scenes are the world's code-built scenes: each key maps to a scene path and
// a download size. Requests finish in the next frame's poll (a failing key fails there).
class FakeCatalog : public engine::Catalog {
 public:
  explicit FakeCatalog(engine::World& world);
  ~FakeCatalog() override;

  // `size` bytes must be downloaded before the key counts as cached.
  void AddScene(const std::string& key, const std::string& scenePath, std::int64_t size = 0);
  void FailKey(const std::string& key) { failing_.push_back(key); }
  // An asset (a sprite, a data asset) that LoadAsset gives for `key`.
  void AddAsset(const std::string& key, engine::Ref<engine::Object> asset) {
    assets_[key] = std::move(asset);
  }
  std::vector<std::string> requests;  // "size:<key>", "load:<key>", "unload:<path>", ...

  std::shared_ptr<engine::SizeOperation> GetDownloadSize(const std::string& key) override;
  std::shared_ptr<engine::CatalogOperation> DownloadDependencies(const std::string& key) override;
  std::shared_ptr<engine::SceneOperation> LoadScene(const std::string& key,
                                                    engine::LoadSceneMode mode) override;
  std::shared_ptr<engine::AssetOperation> LoadAsset(const std::string& key) override;
  std::shared_ptr<engine::CatalogOperation> UnloadScene(engine::Scene& scene) override;
  bool ClearCache() override { return !cacheInUse; }
  bool cacheInUse = false;  // ClearCache refuses while set
  void SetInternalIdTransform(engine::InternalIdTransform transform) override {
    transform_ = std::move(transform);
  }

 private:
  struct Entry {
    std::string scenePath;
    std::int64_t size;
  };
  bool Fails(const std::string& key) const;
  void Later(std::function<bool()> step);

  engine::World& world_;
  engine::World::HookId hook_;
  std::map<std::string, Entry> entries_;
  std::map<std::string, engine::Ref<engine::Object>> assets_;
  std::vector<std::string> failing_;
  std::vector<std::function<bool()>> pending_;  // true when finished
  engine::InternalIdTransform transform_;
};

}  // namespace lumora::testing
