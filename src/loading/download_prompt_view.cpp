/*
 * Decides whether a download needs the user's consent. CheckDownload starts a routine that asks
 * the catalog for the size: zero loads at once, while a positive size arms the button and opens
 * the prompt. Clicking runs the loader and closes the prompt.
 */
#include "src/loading/download_prompt_view.h"

#include "engine/content/type_builder.h"

#include "engine/catalog/catalog.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "src/loading/file_size_formatter.h"

namespace lumora {

void DownloadPromptView::CheckDownload(Loader loadAddressable, std::string address) {
  // Listeners accumulate, so without this a click would also start the loads of earlier prompts.
  if (downloadButton) downloadButton->onClick.RemoveAllListeners();
  StartRoutine(RoutineCheckDownload(std::move(loadAddressable), std::move(address)));
}

engine::Routine DownloadPromptView::RoutineCheckDownload(Loader loadAddressable,
                                                         std::string address) {
  auto* catalog = engine::GetService<engine::Catalog>(world());
  if (!catalog) co_return;
  auto size = catalog->GetDownloadSize(address);
  co_await size;
  // A size that could not be asked for offers nothing: no prompt and no load.
  if (!size->succeeded()) co_return;
  log().Info("Download size: " + std::to_string(size->result) + " bytes");
  // Zero means there is nothing left to fetch, so the loader runs without a prompt.
  if (size->result <= 0) {
    if (loadAddressable) loadAddressable(address);
    co_return;
  }
  if (downloadButton) {
    engine::Ref<DownloadPromptView> self(this);
    // The listener copies the loader and address because it runs long after this routine has
    // ended; the Ref covers a view that is gone by then.
    downloadButton->onClick.AddListener([self, loadAddressable, address] {
      if (self) self->LoadAddressable(loadAddressable, address);
    });
  }
  ShowDownloadPromptView(size->result);
}

void DownloadPromptView::ShowDownloadPromptView(std::int64_t fileSize) {
  // The text is set before the panel is activated, so it never opens with the previous size.
  if (description) description->text = FormatDescription(fileSize);
  if (downloadPromptView) downloadPromptView->SetActive(true);
}

void DownloadPromptView::HideDownloadPromptView() {
  if (downloadPromptView) downloadPromptView->SetActive(false);
}

void DownloadPromptView::LoadAddressable(const Loader& loadAddressable,
                                         const std::string& address) {
  if (loadAddressable) loadAddressable(address);
  HideDownloadPromptView();
}

std::string DownloadPromptView::FormatDescription(std::int64_t fileSize) const {
  const std::string size = FileSizeFormatter::StringToSize(
      world(), fileSize, FileSizeFormatter::UnitFor(fileSize), true);
  std::string out;
  // Replaces both markers in one pass. With "Get {0}?" the match is at i = 4; the size is
  // appended, i moves to 6 and the loop's own step to 7, the question mark. Inserted text is never
  // scanned again, and compare shortens its range near the end, so a cut-off "{0" is copied as it
  // stands.
  for (std::size_t i = 0; i < promptCopy.size(); ++i) {
    if (promptCopy.compare(i, 3, "{0}") == 0) {
      out += size;
      i += 2;
    } else if (promptCopy.compare(i, 2, "\\n") == 0) {
      out += '\n';
      ++i;
    } else {
      out += promptCopy[i];
    }
  }
  return out;
}

void DownloadPromptView::Describe(engine::TypeBuilder<DownloadPromptView>& t) {
  t.field("downloadPromptView", &DownloadPromptView::downloadPromptView)
      .field("description", &DownloadPromptView::description)
      .field("downloadButton", &DownloadPromptView::downloadButton)
      .field("promptCopy", &DownloadPromptView::promptCopy)
      .method("HideDownloadPromptView", &DownloadPromptView::HideDownloadPromptView);
}

}  // namespace lumora
