#include "src/loading/addressable_loader_base.h"

#include "engine/core/services.h"

namespace lumora {

engine::Catalog* AddressableLoaderBase::catalog() const {
  return engine::GetService<engine::Catalog>(world());
}

void AddressableLoaderBase::CheckNetwork() {
  if (networkStatusView) networkStatusView->CheckNetworkStatus();
}

}  // namespace lumora
