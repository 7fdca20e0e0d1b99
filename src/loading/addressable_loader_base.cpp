/*
 * Gives the loaders built on it two shared helpers: access to the world's catalog service and a
 * network check through an optional status view.
 */
#include "src/loading/addressable_loader_base.h"

#include "engine/content/type_builder.h"

#include "engine/core/services.h"

namespace lumora {

engine::Catalog* AddressableLoaderBase::catalog() const {
  // Looked up on each call and not cached here.
  return engine::GetService<engine::Catalog>(world());
}

void AddressableLoaderBase::CheckNetwork() {
  if (networkStatusView) networkStatusView->CheckNetworkStatus();
}

void AddressableLoaderBase::Describe(engine::TypeBuilder<AddressableLoaderBase>& t) {
  t.field("networkStatusView", &AddressableLoaderBase::networkStatusView);
}

}  // namespace lumora
