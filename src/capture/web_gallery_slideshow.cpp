/*
 * Turns drags into steps through the gallery with three holders that take turns at being current,
 * so a step advances curHolder and refills one holder instead of reloading all three. Update
 * gathers the drag, Release chooses the direction, SnapTo animates the strip and Become makes the
 * new order final. SnapTo sets transitioning and Become clears it, so each snap has to end in
 * Become or dragging stays blocked. Start measures the screen before it places the holders,
 * because their parked positions come from those sizes.
 */
#include "src/capture/web_gallery_slideshow.h"

#include <optional>

#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "src/capture/slideshow_media.h"
#include "src/capture/web_gallery.h"
#include "src/data/experience_selected_data.h"
#include "src/framework/locale_manager.h"
#include "src/framework/managers.h"
#include "src/tracking/app_tracking.h"

namespace lumora {

namespace {

engine::RectTransform* RectOf(SlideshowMedia* holder) {
  return holder ? holder->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

// An index out of range and an empty reference both give null, so a list with fewer than three
// holders works as long as callers check the result.
SlideshowMedia* WebGallerySlideshow::Holder(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < imageHolders.size()
             ? imageHolders[static_cast<std::size_t>(index)].Get()
             : nullptr;
}

// Adding 2 modulo 3 steps back by one without going negative. With curHolder 1 the result is {1,
// 0, 2}; with curHolder 0 it is {0, 2, 1}.
std::array<int, 3> WebGallerySlideshow::GetHolderIds() const {
  return {curHolder, (curHolder + 2) % 3, (curHolder + 1) % 3};
}

// One step along the swipe axis. Release takes its threshold from it and SnapTo its travel, so
// both follow the same size.
float WebGallerySlideshow::Length() const {
  return direction == WebGalleryMode::Vertical ? scrollHeight : screenWidth;
}

engine::Vector2 WebGallerySlideshow::Along(float distance) const {
  return direction == WebGalleryMode::Vertical ? engine::Vector2{0, distance}
                                               : engine::Vector2{distance, 0};
}

void WebGallerySlideshow::Start() {
  const engine::Screen& screen = world().Global<engine::Screen>();
  screenWidth = static_cast<float>(screen.width);
  screenHeight = static_cast<float>(screen.height);
  if (auto* own = GetComponent<engine::RectTransform>()) scrollHeight = own->rect().height;
  // A missing or zero-height rect would park all vertical holders on top of each other and make
  // the snap threshold zero, so the screen height stands in.
  if (scrollHeight <= 0) scrollHeight = screenHeight;
  PlaceHolders(0);
  SetActiveIfSet(comingSoonText, false);
}

void WebGallerySlideshow::PlaceHolders(float offset) {
  // Vertical: the previous item waits above, the next below; horizontal: left and right.
  const float park = direction == WebGalleryMode::Vertical ? -scrollHeight : screenWidth;
  const auto [cur, prev, next] = GetHolderIds();
  if (auto* r = RectOf(Holder(cur))) r->SetAnchoredPosition(Along(offset));
  // With scrollHeight 800, vertical park is -800: at offset 0 the previous item sits at y 800 and
  // the next at -800. A drag of 100 makes that 900 and -700.
  if (auto* r = RectOf(Holder(prev))) r->SetAnchoredPosition(Along(offset - park));
  if (auto* r = RectOf(Holder(next))) r->SetAnchoredPosition(Along(offset + park));
}

// Fills the holders in whatever roles they have now; curHolder is not reset, and positions stay as
// Start or the last Become left them.
void WebGallerySlideshow::OpenSlideshow(const WebGalleryData& cur, const WebGalleryData& prev,
                                        const WebGalleryData& next) {
  const auto ids = GetHolderIds();
  // The media base is handed over first, so it is already in place when SetData runs below.
  for (const auto& holder : imageHolders) {
    if (holder && gallery) holder->trustedBase = gallery->MediaBase();
  }
  // Same order as GetHolderIds: current, previous, next. Changing one order without the other
  // would put items in the wrong holders.
  const WebGalleryData* items[3] = {&cur, &prev, &next};
  for (int i = 0; i < 3; ++i) {
    if (Holder(ids[i])) Holder(ids[i])->SetData(*items[i]);
  }
  SetActiveIfSet(loadingSpinner, false);
  Focus();
  UpdatePanelInfo();
  ShowPanel();
  if (Managers::HasInitialised(world()) && gallery) {
    if (auto* tracking = Managers::Get<AppTracking>(world())) {
      tracking->TrackGalleryOpened(cur.TrackedUrl(), cur.experience, cur.LensName(),
                                   cur.ComponentType());
    }
  }
}

void WebGallerySlideshow::Focus() {
  for (int i = 0; i < 3; ++i) {
    if (Holder(i)) Holder(i)->SetFocused(i == curHolder);
  }
}

namespace {

// A gallery file names its texts by copy key, so they show in the app's language; a text that
// is no key shows as it is. CJK copy takes its language's font.
void ShowGalleryCopy(engine::World& world, engine::Text& label, const std::string& text) {
  const LocaleManager* locale = LocaleManager::Find(world);
  std::string localised;
  if (locale && locale->DataLoaded()) localised = locale->GetLocalisedString(text);
  // Empty covers a missing locale manager, data not yet loaded and a lookup that found nothing.
  // The raw text is then shown and the label keeps its font.
  if (localised.empty()) {
    label.text = text;
    return;
  }
  label.text = std::move(localised);
  // A non-empty localised text can only have come from locale, so the pointer is not null here.
  // Without a font for the locale, the label keeps the one it has.
  if (engine::Ref<engine::Font> font = locale->FontForLocale()) label.style.font = font;
}

}  // namespace

// Also reports the item to tracking, so each call counts as a view of it, not just as a refresh of
// the texts.
void WebGallerySlideshow::UpdatePanelInfo() {
  if (!gallery || gallery->empty()) return;
  const WebGalleryData item = gallery->GetImageInfo();
  if (titleText) ShowGalleryCopy(world(), *titleText, item.title);
  if (descText) ShowGalleryCopy(world(), *descText, item.description);
  if (Managers::HasInitialised(world())) {
    if (auto* tracking = Managers::Get<AppTracking>(world())) {
      tracking->TrackGalleryItem(item.TrackedUrl(), item.experience, item.LensName(),
                                 item.ComponentType(), std::to_string(item.index));
    }
  }
}

void WebGallerySlideshow::ShowPanel() {
  if (infoPanel) engine::DoAnchorPosAxis(*infoPanel, engine::Axis::Y, 0.0f, kMove);
}

void WebGallerySlideshow::HidePanel() {
  if (infoPanel) engine::DoAnchorPosAxis(*infoPanel, engine::Axis::Y, kPanelHiddenY, kMove);
}

bool WebGallerySlideshow::PressedOnLensButton(engine::Vector2 position) const {
  const engine::SceneObject* hit =
      const_cast<engine::World&>(world()).Global<engine::EventSystem>().Raycast(position).object;
  // The ray can hit a child of the button, such as its label, so the parents are searched too. The
  // match is by object name: renaming the button in the scene would let presses on it start a
  // drag.
  for (; hit; hit = hit->parent()) {
    if (hit->name() == "LensButton") return true;
  }
  return false;
}

void WebGallerySlideshow::Update() {
  if (transitioning || !gallery || gallery->empty()) return;
  const auto* selection = experienceSelectedData.Get();
  // AR counts as available unless the selection data has a check and that check says no.
  const bool arCapable =
      !selection || !selection->deviceSupportsAR || selection->deviceSupportsAR();
  SetActiveIfSet(lensButton, arCapable);
  engine::Input& input = world().Global<engine::Input>();
  const engine::Vector2 pointer = input.mousePosition();
  if (!mousedown && input.GetMouseButtonDown()) {
    // Returning before mousedown is set leaves the press to the button: no drag starts and the
    // panel stays in place.
    if (PressedOnLensButton(pointer)) return;
    mousedown = true;
    startTouchPos = pointer;
    dragDelta = {};
    HidePanel();
    gallery->HidePrompt();
    return;
  }
  if (!mousedown) return;
  // Measured from the press point and not from the last frame, so the offset given to PlaceHolders
  // is the whole drag and cannot build up rounding errors.
  const engine::Vector2 moved = (pointer - startTouchPos) * dragScale;
  dragDelta = direction == WebGalleryMode::Vertical ? engine::Vector2{0, moved.y}
                                                    : engine::Vector2{moved.x, 0};
  // The drag was just updated with the pointer's final position, so Release judges where the
  // finger let go.
  if (!input.GetMouseButton()) {
    Release();
    return;
  }
  PlaceHolders(direction == WebGalleryMode::Vertical ? dragDelta.y : dragDelta.x);
}

void WebGallerySlideshow::Release() {
  mousedown = false;
  const float d = direction == WebGalleryMode::Vertical ? dragDelta.y : dragDelta.x;
  dragDelta = {};
  // With a screen width of 1000 and snapAmount 0.5 a drag must pass 500; exactly 500 still falls
  // back to the same item.
  const float threshold = Length() * snapAmount;
  if (d < -threshold) {
    // The sign means opposite things on the two axes. Dragging left brings in the next item from
    // the right, while dragging down brings in the previous one from above.
    SnapTo(direction == WebGalleryMode::Vertical ? Snap::Previous : Snap::Next, d);
  } else if (d > threshold) {
    SnapTo(direction == WebGalleryMode::Vertical ? Snap::Next : Snap::Previous, d);
  } else {
    ShowPanel();
    SnapTo(Snap::Same, d);
  }
}

void WebGallerySlideshow::SnapTo(Snap snap, float distance) {
  transitioning = true;
  // The whole strip moves by one length the way the finger went, or back to rest.
  const float park = direction == WebGalleryMode::Vertical ? -scrollHeight : screenWidth;
  // For a horizontal drag of -600 on a width of 1000, shift is -1000 and park 1000, so current
  // goes to -1000, previous to -2000 and next to 0, in view.
  const float shift = snap == Snap::Same ? 0.0f : (distance < 0 ? -Length() : Length());
  const auto [cur, prev, next] = GetHolderIds();
  const float targets[3] = {shift, shift - park, shift + park};
  const int ids[3] = {cur, prev, next};
  // The callback can run after the component is gone, so it holds a reference it can test instead
  // of a bare this.
  engine::Ref<WebGallerySlideshow> self(this);
  std::optional<engine::TweenHandle> last;
  for (int i = 0; i < 3; ++i) {
    engine::RectTransform* rect = RectOf(Holder(ids[i]));
    if (!rect) continue;
    last = engine::DoAnchorPos(*rect, Along(targets[i]), kMove).SetEase(engine::Ease::OutQuad);
  }
  // On the last move: the others have reached their ends by then, so nothing moves a holder
  // after the swap has put every one in its place.
  if (!last) {
    // No holder could be moved, so there is no tween to wait for. Finishing at once clears
    // transitioning, which would otherwise block Update for good.
    Become(snap);
    return;
  }
  last->OnComplete([self, snap] {
    if (self) self->Become(snap);
  });
}

// Only the holder that drops off the far end gets new data; the other two already show the right
// items and just change roles.
void WebGallerySlideshow::Become(Snap snap) {
  if (snap == Snap::Next) {
    curHolder = (curHolder + 1) % 3;
    // From curHolder 1, a step forward makes 2 current and 1 previous, and holder 0 becomes the
    // next one to fill.
    const int newNext = GetHolderIds()[2];  // the one that was previous
    if (Holder(newNext) && gallery) Holder(newNext)->SetData(gallery->GetNextImage());
  } else if (snap == Snap::Previous) {
    curHolder = (curHolder + 2) % 3;
    // The holder that was next. From curHolder 1, a step back makes 0 current and 2 the new
    // previous.
    const int newPrev = GetHolderIds()[1];
    if (Holder(newPrev) && gallery) Holder(newPrev)->SetData(gallery->GetPrevImage());
  }
  // The refilled holder is still at the wrong end of the strip; this moves it to its new parking
  // place while it is out of view.
  PlaceHolders(0);
  Focus();
  UpdatePanelInfo();
  ShowPanel();
  // Cleared last, so a new drag begins only once holders, focus and panel agree on the current
  // item.
  transitioning = false;
}

// Drag and snap state is left out, and so is dragScale, which keeps its default from the header.
void WebGallerySlideshow::Describe(engine::TypeBuilder<WebGallerySlideshow>& t) {
  t.field("gallery", &WebGallerySlideshow::gallery)
      .field("direction", &WebGallerySlideshow::direction)
      .field("imageHolders", &WebGallerySlideshow::imageHolders)
      .field("infoPanel", &WebGallerySlideshow::infoPanel)
      .field("titleText", &WebGallerySlideshow::titleText)
      .field("descText", &WebGallerySlideshow::descText)
      .field("lensButton", &WebGallerySlideshow::lensButton)
      .field("comingSoonText", &WebGallerySlideshow::comingSoonText)
      .field("loadingSpinner", &WebGallerySlideshow::loadingSpinner)
      .field("experienceSelectedData", &WebGallerySlideshow::experienceSelectedData)
      .field("snapAmount", &WebGallerySlideshow::snapAmount);
}

}  // namespace lumora
