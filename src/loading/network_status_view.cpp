#include "src/loading/network_status_view.h"

#include "src/loading/network_checker.h"

namespace lumora {

void NetworkStatusView::Awake() { CloseNetworkErrorView(); }

void NetworkStatusView::CheckNetworkStatus() {
  if (!NetworkChecker::HasInternetConnection(world()) && networkErrorView)
    networkErrorView->SetActive(true);
}

void NetworkStatusView::CloseNetworkErrorView() {
  if (networkErrorView) networkErrorView->SetActive(false);
}

}  // namespace lumora
