/*
 * Fetches the gallery's list and keeps the selection that a slideshow walks through. Start
 * requests the text, and ReceiveList parses it, completes the media addresses, selects the first
 * item and opens the slideshow on three neighbouring items. From then on the selected index is the
 * shared state: the next and previous calls move it, and opening an experience reads it. Accessors
 * test for an empty list first, because wrapping an index divides by the item count.
 */
#include "src/capture/web_gallery.h"

#include <cmath>

#include "engine/content/type_builder.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/services/wall_clock.h"
#include "engine/services/web_requests.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas_group.h"
#include "src/app/experience_deep_linker.h"
#include "src/capture/web_gallery_slideshow.h"
#include "src/framework/data_assets.h"
#include "src/framework/managers.h"
#include "src/loading/end_point_data.h"
#include "src/tracking/app_tracking.h"

namespace lumora {

namespace {
constexpr float kPromptFade = 0.6f;
}

void WebGallery::Start() {
  // Linked before any early return, so the slideshow knows its gallery even when no request can be
  // made.
  if (slideshow) slideshow->SetGallery(this);
  auto* web = engine::GetService<engine::WebRequests>(world());
  if (!web) {
    log().Error("[Gallery] no web requests");
    return;
  }
  const std::string base = MediaBase();
  engine::WallClock* clock = engine::GetService<engine::WallClock>(world());
  engine::SystemWallClock system;
  // Whole seconds in the query make the address differ from one second to the next: 1000.9 becomes
  // "?1000". A cache keyed by the full address then has no older copy to answer with.
  const auto seconds =
      static_cast<long long>(std::floor(clock ? clock->UnixSeconds() : system.UnixSeconds()));
  const std::string url =
      base + (galleryFileName ? galleryFileName->Value : "") + "?" + std::to_string(seconds);
  engine::Ref<WebGallery> self(this);
  web->Get(url)->OnCompleted([self](engine::WebRequest& r) {
    if (!self) return;
    if (!r.succeeded()) {
      self->log().Error(r.error().empty() ? "HTTP " + std::to_string(r.responseCode()) : r.error());
      self->ShowUnavailable();
      return;
    }
    self->ReceiveList(std::string(r.text()));
  });
}

void WebGallery::ShowUnavailable() {
  // A slideshow that already opened on a list stays up when a later list fails.
  if (slideshow && !slideshowIsOpen) slideshow->sceneObject().SetActive(false);
}

std::string WebGallery::MediaBase() const {
  std::string base = remoteDataLocation ? remoteDataLocation->Value() : "";
  // "media" becomes "media/", while an empty base stays empty instead of turning into a lone
  // slash.
  if (!base.empty() && base.back() != '/') base += '/';
  return base;
}

bool WebGallery::ReceiveList(const std::string& text) {
  std::string error;
  auto items = ParseWebGallery(text, error);
  // Covers both unreadable text and a valid list without items; `error` is filled only for the
  // first. The members are assigned further down, so a rejected list leaves the former one in
  // place.
  if (!items || items->empty()) {
    log().Error("[Gallery] " + (items ? std::string("the list is empty") : error));
    ShowUnavailable();
    return false;
  }
  rawJSON = text;
  const std::string base = MediaBase();
  for (WebGalleryData& item : *items) {
    // Empty addresses stay empty here. isImage() depends on that, since it takes an item without a
    // video for a picture.
    item.img = ResolveMediaUrl(base, item.img);
    item.video = ResolveMediaUrl(base, item.video);
  }
  buttonsData = std::move(*items);
  imageCount = static_cast<int>(buttonsData.size());
  selectedIndex = 0;
  slideshowIsOpen = true;
  if (slideshow) {
    // The list is not empty at this point, so there are three entries even if it has a single
    // item.
    const auto three = GetGalleryData();
    slideshow->OpenSlideshow(three[0], three[1], three[2]);
  }
  return true;
}

std::vector<WebGalleryData> WebGallery::GetGalleryData() const {
  if (empty()) return {};
  // With 5 items and item 0 selected this gives items 0, 4 and 1; a single item is returned three
  // times.
  const std::size_t n = buttonsData.size();
  return {buttonsData[selectedIndex], buttonsData[WrapIndex(n, selectedIndex, -1)],
          buttonsData[WrapIndex(n, selectedIndex, 1)]};
}

WebGalleryData WebGallery::GetNextImage() {
  if (empty()) return {};
  // With 5 items and item 3 selected, the selection moves to 4 and item 0 is returned: the new
  // selection's neighbour, not the selection itself.
  selectedIndex = WrapIndex(buttonsData.size(), selectedIndex, 1);
  return buttonsData[WrapIndex(buttonsData.size(), selectedIndex, 1)];
}

WebGalleryData WebGallery::GetPrevImage() {
  if (empty()) return {};
  // The mirror case: from item 0 of 5 the selection wraps to 4 and item 3 is returned.
  selectedIndex = WrapIndex(buttonsData.size(), selectedIndex, -1);
  return buttonsData[WrapIndex(buttonsData.size(), selectedIndex, -1)];
}

WebGalleryData WebGallery::GetImageInfo() const {
  return empty() ? WebGalleryData{} : buttonsData[selectedIndex];
}

void WebGallery::HidePrompt() {
  if (swipeUpPrompt) engine::DoFade(*swipeUpPrompt, 0.0f, kPromptFade);
}

void WebGallery::OpenExperience() {
  // A call before the managers are initialised, or before a list is in, is ignored without a log
  // entry.
  if (!Managers::HasInitialised(world()) || empty()) return;
  const WebGalleryData item = GetImageInfo();
  // Tracking is optional: without it the experience still opens.
  if (auto* tracking = Managers::Get<AppTracking>(world())) {
    tracking->TrackButonClicked("Try Lens " + item.experience);
  }
  if (auto* linker = world().FindObjectOfType<ExperienceDeepLinker>()) {
    linker->InitDeepLinkFromGallery(item.experience);
  } else {
    log().Error("[Gallery] no deep linker to open " + item.experience);
  }
}

void WebGallery::Describe(engine::TypeBuilder<WebGallery>& t) {
  t.field("slideshow", &WebGallery::slideshow)
      .field("swipeUpPrompt", &WebGallery::swipeUpPrompt)
      .field("remoteDataLocation", &WebGallery::remoteDataLocation)
      .field("galleryFileName", &WebGallery::galleryFileName)
      .method("OpenExperience", &WebGallery::OpenExperience)
      .method("HidePrompt", &WebGallery::HidePrompt);
}

}  // namespace lumora
