/*
 * Builds the cards from the app data and brings the selected one into view. InitCarousel shows the
 * cards at once when the descriptions it needs are loaded, and otherwise leaves that to a routine
 * that polls each frame. The two routines that wait for descriptions clear hasInit until they are
 * done, then show the cards. Selections go to the shared selection record, which is cleared when a
 * move begins. Update plays a tick sound as the carousel scrolls.
 */
#include "src/carousel/experience_carousel.h"

#include <cmath>
#include <cstdlib>

#include "engine/content/type_builder.h"

#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "src/carousel/experience_carousel_item.h"
#include "src/data/data_manager.h"
#include "src/framework/audio_manager.h"
#include "src/framework/managers.h"

namespace lumora {

void ExperienceCarousel::Awake() {
  Carousel::Awake();
  if (DataManager* dm = Managers::Data(world())) {
    // An authored record wins over the data manager's.
    if (!experienceSelectedData) experienceSelectedData = dm->esData;
    if (!appData) appData = dm->appData;
  }
}

void ExperienceCarousel::InitCarousel() {
  if (!appData) return;
  if (!appData->experienceDataList) {
    // The routine calls InitCarousel again once the list is there, so nothing below runs before
    // that.
    StartRoutine(RoutineWaitForAppData());
    return;
  }
  CreateCarouselItems();
  engine::Ref<ExperienceItemData> selected =
      experienceSelectedData ? experienceSelectedData->Selected() : nullptr;
  if (!selected) {
    CarouselItem* centre = GetSelectedItem();
    if (!centre) return;
    if (!DataSettled(*centre)) {
      StartRoutine(RoutineSelectWhenLoaded(centre));
      return;
    }
    ShowItems(*centre);
    return;
  }
  if (CarouselItem* item = GetItemForData(selected)) {
    ShowItems(*item);
    return;
  }
  // No card matches yet, which can mean that its data is still loading.
  StartRoutine(RoutineShowSelectedWhenLoaded(selected));
}

engine::Routine ExperienceCarousel::RoutineShowSelectedWhenLoaded(
    engine::Ref<ExperienceItemData> selected) {
  // Coming back, the cards' descriptions are loaded again: the selected card is known once
  // they are in. Input waits meanwhile.
  hasInit = false;
  auto settled = [this] {
    for (const auto& item : items) {
      if (item && !DataSettled(*item)) return false;
    }
    return true;
  };
  while (!settled()) co_await engine::NextFrame();
  hasInit = true;
  CarouselItem* item = selected ? GetItemForData(selected) : nullptr;
  // Still no match, as when the selected card's load failed: the centre card is shown instead.
  if (!item) item = GetSelectedItem();
  if (item) ShowItems(*item);
}

engine::Routine ExperienceCarousel::RoutineWaitForAppData() {
  while (!appData || !appData->experienceDataList) co_await engine::NextFrame();
  InitCarousel();
}

bool ExperienceCarousel::DataSettled(const CarouselItem& item) {
  if (item.data) return true;
  // Only this card type can report a failure; another card without data keeps the routines
  // waiting.
  const auto* card = dynamic_cast<const ExperienceCarouselItem*>(&item);
  return card && card->dataFailed;
}

engine::Routine ExperienceCarousel::RoutineSelectWhenLoaded(engine::Ref<CarouselItem> item) {
  hasInit = false;
  // A description that fails to load unlocks the carousel as well: its card shows without
  // data and the others stay usable.
  while (item && !DataSettled(*item)) co_await engine::NextFrame();
  hasInit = true;
  if (item) ShowItems(*item);
}

void ExperienceCarousel::ShowItems(CarouselItem& item) {
  // Comes first, as the rings below are counted from the card positions it leaves.
  ForceSelected(item, false);
  const float gap = ItemGapData();
  for (const auto& each : items) {
    auto* card = dynamic_cast<ExperienceCarouselItem*>(each.Get());
    if (!card) continue;
    // Cards show by their distance from the centre: with gap 100, a card at x -200 is in ring 2
    // and gets Show(3), the centre card Show(1). Without a gap every card gets 1.
    const float ring = gap > 0.0f ? std::abs(static_cast<float>(engine::RoundToInt(
                                        card->transform().localPosition().x / gap)))
                                  : 0.0f;
    card->Show(static_cast<int>(ring) + 1);
  }
  if (carouselPath) carouselPath->ShowPath();
}

void ExperienceCarousel::HandleCarouselItemSelected(engine::Ref<ExperienceItemData> data) {
  if (!experienceSelectedData) return;
  // A card without a description cannot be selected; every view stays as when moving.
  if (!data) {
    experienceSelectedData->Deselect();
    return;
  }
  experienceSelectedData->SetSelected(data);
}

void ExperienceCarousel::OnCarouselMoveBegan() {
  deltaX = 0.0f;
  if (experienceSelectedData) experienceSelectedData->Deselect();
}

void ExperienceCarousel::Update() {
  if (scrollPositon.x == lastScrollPosition.x && scrollPositon.y == lastScrollPosition.y) return;
  // The distance is signed, so moving back cancels moving on. With a tick of 50, two steps of 30
  // make one sound, and the 10 left over is dropped.
  deltaX += scrollPositon.x - lastScrollPosition.x;
  lastScrollPosition = scrollPositon;
  if (std::abs(deltaX) < deltaXTick) return;
  deltaX = 0.0f;
  if (audioManagerData && audioManagerData->audioManager && scrollTickAudio)
    audioManagerData->audioManager->PlaySFX(scrollTickAudio);
}

void ExperienceCarousel::Describe(engine::TypeBuilder<ExperienceCarousel>& t) {
  t.base<Carousel>()
      .field("experienceSelectedData", &ExperienceCarousel::experienceSelectedData)
      .field("audioManagerData", &ExperienceCarousel::audioManagerData)
      .field("scrollTickAudio", &ExperienceCarousel::scrollTickAudio)
      .field("deltaXTick", &ExperienceCarousel::deltaXTick);
}

}  // namespace lumora
