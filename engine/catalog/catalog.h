#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/catalog/catalog_operation.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace lumora::engine {

// Where a request goes, as the URL transform hook sees it.
struct ResourceLocation {
  enum class Kind { Catalog, Bundle };
  Kind kind = Kind::Bundle;
  std::string internalId;  // the URL about to be requested
};
using InternalIdTransform = std::function<std::string(const ResourceLocation&)>;

using SizeOperation = CatalogResult<std::int64_t>;
using SceneOperation = CatalogResult<Ref<Scene>>;
using AssetOperation = CatalogResult<Ref<Object>>;

// The remote catalog of downloadable bundles. A key is an address, a guid or a label.
class Catalog {
 public:
  virtual ~Catalog() = default;

  // Bytes still to download for everything the key needs (0 when all of it is cached).
  virtual std::shared_ptr<SizeOperation> GetDownloadSize(const std::string& key) = 0;
  // Downloads every bundle the key needs into the cache.
  virtual std::shared_ptr<CatalogOperation> DownloadDependencies(const std::string& key) = 0;
  // Downloads what is missing, then loads and activates the scene the key names.
  virtual std::shared_ptr<SceneOperation> LoadScene(const std::string& key, LoadSceneMode mode) = 0;
  // An asset (data asset or sprite) the key names.
  virtual std::shared_ptr<AssetOperation> LoadAsset(const std::string& key) = 0;
  virtual std::shared_ptr<CatalogOperation> UnloadScene(Scene& scene) = 0;
  // Deletes the downloaded bundles; refused (false) while any bundle is open.
  virtual bool ClearCache() = 0;
  // Called for each request's URL just before it is made; returns the URL to request.
  virtual void SetInternalIdTransform(InternalIdTransform transform) = 0;
};

}  // namespace lumora::engine
