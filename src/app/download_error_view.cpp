#include "src/app/download_error_view.h"

#include "engine/content/type_builder.h"

namespace lumora {

void DownloadErrorView::HandleRetryClicked() {
  if (OnRetryClicked.HasListeners()) OnRetryClicked.Raise();
}

void DownloadErrorView::HandleBackClicked() {
  if (OnBackClicked.HasListeners()) OnBackClicked.Raise();
}

void DownloadErrorView::Describe(engine::TypeBuilder<DownloadErrorView>& t) {
  t.base<FadeTransitionBase>()
      .field("retryButton", &DownloadErrorView::retryButton)
      .field("backButton", &DownloadErrorView::backButton)
      .method("HandleRetryClicked", &DownloadErrorView::HandleRetryClicked)
      .method("HandleBackClicked", &DownloadErrorView::HandleBackClicked);
}

}  // namespace lumora
