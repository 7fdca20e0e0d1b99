/*
 * Fills the error panel's labels with packaged, translated words and then fades it in, passing its
 * button clicks on as events. Showing runs in one direction: read the copy file, pick a language
 * from the queued start parameters, replace the labels that have a translation, start the fade. A
 * failed read ends the label step but not the fade, so the panel still appears.
 */
#include "src/app/download_error_view.h"

#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/json/json_node.h"
#include "engine/services/files.h"
#include "src/framework/locale_manager.h"

namespace lumora {

// The labels are filled before the fade starts, so the old words are not seen changing. The file
// is read again on each showing, which picks up start parameters queued since the last one.
void DownloadErrorView::Show(std::function<void()> onComplete) {
  ShowCopy();
  FadeTransitionBase::Show(std::move(onComplete));
}

void DownloadErrorView::ShowCopy() {
  auto* files = engine::GetService<engine::FileSystem>(world());
  if (!files || copyFile.empty()) return;
  std::string error;
  const std::optional<std::string> text = files->ReadAll(files->packagedPath() / copyFile, error);
  if (!text) {
    log().Warning("The start-up error keeps its authored words: " + error);
    return;
  }
  const engine::JsonDocument doc = engine::JsonDocument::Parse(*text);
  // No queued parameters means an empty code goes to the language lookup. That is also the case
  // after StateManager has used and cleared them.
  const std::shared_ptr<StartParams> params =
      nativeBridgeData ? nativeBridgeData->QueueStartParams() : nullptr;
  const std::string language = LocaleManager::CopyLanguageFor(params ? params->countryCode : "");
  const engine::JsonNode copy = doc.root()["data"];
  // Looks up data, then the key, then the language: with titleKey "title" and language "en", the
  // title comes from data.title.en. Each label stands alone, so one empty entry does not stop the
  // others.
  for (auto [label, key] : {std::pair{titleLabel, &titleKey}, std::pair{retryLabel, &retryKey},
                            std::pair{backLabel, &backKey}}) {
    std::string words = copy[*key][language].AsString();
    if (label && !words.empty()) label->text = std::move(words);
  }
}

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
      .field("nativeBridgeData", &DownloadErrorView::nativeBridgeData)
      .field("copyFile", &DownloadErrorView::copyFile)
      .field("titleLabel", &DownloadErrorView::titleLabel)
      .field("retryLabel", &DownloadErrorView::retryLabel)
      .field("backLabel", &DownloadErrorView::backLabel)
      .field("titleKey", &DownloadErrorView::titleKey)
      .field("retryKey", &DownloadErrorView::retryKey)
      .field("backKey", &DownloadErrorView::backKey)
      .method("HandleRetryClicked", &DownloadErrorView::HandleRetryClicked)
      .method("HandleBackClicked", &DownloadErrorView::HandleBackClicked);
}

}  // namespace lumora
