/*
 * Keeps an error panel hidden from the start and opens it when a check finds no connection.
 */
#include "src/loading/network_status_view.h"

#include "engine/content/type_builder.h"

#include "src/loading/network_checker.h"

namespace lumora {

void NetworkStatusView::Awake() { CloseNetworkErrorView(); }

void NetworkStatusView::CheckNetworkStatus() {
  // A check can open the panel but does not close it when the connection is back;
  // CloseNetworkErrorView does that.
  if (!NetworkChecker::HasInternetConnection(world()) && networkErrorView)
    networkErrorView->SetActive(true);
}

void NetworkStatusView::CloseNetworkErrorView() {
  if (networkErrorView) networkErrorView->SetActive(false);
}

void NetworkStatusView::Describe(engine::TypeBuilder<NetworkStatusView>& t) {
  t.field("networkErrorView", &NetworkStatusView::networkErrorView)
      .method("CheckNetworkStatus", &NetworkStatusView::CheckNetworkStatus)
      .method("CloseNetworkErrorView", &NetworkStatusView::CloseNetworkErrorView);
}

}  // namespace lumora
