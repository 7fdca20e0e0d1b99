/*
 * Asks the catalog service to clear its bundle cache and logs the outcome. Describe registers the
 * action by name; a world without a catalog logs the same line as a refused clear.
 */
#include "src/loading/bundle_cache_action.h"

#include "engine/content/type_builder.h"

#include "engine/catalog/catalog.h"
#include "engine/core/log.h"
#include "engine/core/services.h"

namespace lumora {

void BundleCacheAction::ClearBundleCache() {
  auto* catalog = engine::GetService<engine::Catalog>(world());
  if (catalog && catalog->ClearCache())
    log().Info("Successfully cleaned the cache.");
  else
    log().Info("Cache is being used.");
}

void BundleCacheAction::Describe(engine::TypeBuilder<BundleCacheAction>& t) {
  t.method("ClearBundleCache", &BundleCacheAction::ClearBundleCache);
}

}  // namespace lumora
