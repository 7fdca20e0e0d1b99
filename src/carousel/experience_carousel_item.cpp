/*
 * Loads an experience card's description and keeps its icons and download overlay in step with it.
 * SetItemData starts the load; OnDataLoaded stores the result, follows its loader and fetches the
 * thumbnail, while a routine asks the catalog what is left to download. These paths write progress
 * and targetProgress, which Update turns into the overlay's fill. Show and Hide work apart from
 * this, on the content's scale.
 */
#include "src/carousel/experience_carousel_item.h"

#include <algorithm>

#include "engine/content/type_builder.h"

#include "engine/catalog/catalog.h"
#include "engine/core/services.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/tween/transform_tweens.h"
#include "src/data/data_manager.h"
#include "src/framework/managers.h"

namespace lumora {

void ExperienceCarouselItem::Awake() {
  CarouselItem::Awake();
  addressableSpriteLoader = GetComponent<AddressableSpriteLoader>();
  if (content) content->transform().SetLocalScale({0, 0, 0});
  SetActive(lockedIcon, true);
  SetActive(newIcon, false);
  SetActive(completeIcon, false);
  ResetProgress(1.0f);
}

void ExperienceCarouselItem::SetItemData(const ExperienceData& d) {
  // Copied before the load starts, because UpdateVisuals reads visited and lensAvailable on both
  // the failed and the loaded path.
  address = d.address;
  available = d.available;
  lensAvailable = d.lensAvailable;
  visited = d.visited;
  DataManager* dm = Managers::Data(world());
  if (!dm || !dm->experienceItemDataLoader || d.address.empty()) {
    dataFailed = true;
    UpdateVisuals();
    return;
  }
  engine::Ref<ExperienceCarouselItem> self(this);
  dm->LoadExperienceItem(d, [self](engine::CatalogOperation& handle) {
    if (self) self->OnDataLoaded(handle);
  });
}

void ExperienceCarouselItem::OnDataLoaded(engine::CatalogOperation& handle) {
  auto* op = dynamic_cast<engine::AssetOperation*>(&handle);
  auto* item =
      op && handle.succeeded() ? dynamic_cast<ExperienceItemData*>(op->result.Get()) : nullptr;
  if (!item) {
    dataFailed = true;
    UpdateVisuals();
    return;
  }
  dataFailed = false;
  data = item;
  // A start or a failure snaps the overlay to full, while progress reports move only the target
  // and Update glides after it.
  subscription_.Bind(item->loaderProgress, {.started = [this] { ResetProgress(0.0f); },
                                            .progress = [this](float p) { SetTarget(p); },
                                            .failed = [this] { ResetProgress(0.0f); }});
  if (isActiveAndEnabled()) StartRoutine(RoutineCheckDownloadSize());
  if (addressableSpriteLoader && thumb && !item->thumbAddress.empty()) {
    engine::Ref<ExperienceCarouselItem> self(this);
    addressableSpriteLoader->LoadSpriteWithOnCompleted(
        item->thumbAddress, [self](engine::CatalogOperation& loaded) {
          auto* sprite = dynamic_cast<engine::AssetOperation*>(&loaded);
          if (!self || !self->thumb || !sprite || !loaded.succeeded()) return;
          if (auto* s = dynamic_cast<engine::Sprite*>(sprite->result.Get()))
            self->thumb->sprite = s;
        });
  }
  UpdateVisuals();
}

// Settles the overlay at one of two ends. A size of 0 gives progress 1 and a fill of 0; a size of
// 5000, a failed query or a missing catalog gives progress 0 and a fill of 1.
engine::Routine ExperienceCarouselItem::RoutineCheckDownloadSize() {
  if (!IsAvailable() || !data) {
    ResetProgress(1.0f);
    co_return;
  }
  auto* catalog = engine::GetService<engine::Catalog>(world());
  if (!catalog) {
    ResetProgress(0.0f);
    co_return;
  }
  DataManager* dm = Managers::Data(world());
  const bool ar =
      dm && dm->esData && dm->esData->deviceSupportsAR && dm->esData->deviceSupportsAR();
  auto size = catalog->GetDownloadSize(ar ? data->sceneAddress : data->sceneNoARAddress);
  co_await size;
  ResetProgress(size->succeeded() && size->result <= 0 ? 1.0f : 0.0f);
}

void ExperienceCarouselItem::SetTarget(float p) { targetProgress = engine::Clamp01(p); }

// Looks the address up in appdata at each call, not in the available member that SetItemData
// copies; without appdata the card counts as locked.
bool ExperienceCarouselItem::IsAvailable() const {
  return appdata && appdata->GetExperienceDataForAddress(address).available;
}

void ExperienceCarouselItem::UpdateVisuals() {
  if (IsAvailable()) {
    SetActive(lockedIcon, false);
    SetActive(newIcon, !visited);
    SetActive(completeIcon, lensAvailable);
  } else {
    SetActive(lockedIcon, true);
    SetActive(newIcon, false);
    SetActive(completeIcon, false);
    ResetProgress(1.0f);
  }
}

void ExperienceCarouselItem::Update() {
  // Closes a tenth of the gap per frame: from 0 towards 0.5 it adds 0.05, then 0.045. The 0.0001
  // floor takes over once the gap is under 0.001, so the target is reached. A target below
  // progress moves nothing.
  if (progress < targetProgress) progress += std::max(0.1f * (targetProgress - progress), 0.0001f);
  if (loader) loader->SetFillAmount(1.0f - engine::Clamp01(progress));
}

void ExperienceCarouselItem::Show(int order) {
  if (!content) return;
  engine::Transform& t = content->transform();
  TweensOf(t).Kill(&t);
  // The delay grows with order, so cards appear in turn: with a tweenDelay of 0.1, order 0 starts
  // at once and order 3 after 0.3.
  engine::DoScale(t, engine::Vector3{1, 1, 1}, tweenTime ? tweenTime->Value : 0.0f)
      .SetEase(tweenEase ? tweenEase->Value : engine::Ease::OutQuad)
      .SetDelay((tweenDelay ? tweenDelay->Value : 0.0f) * static_cast<float>(order));
}

void ExperienceCarouselItem::Hide() {
  if (!content) return;
  engine::Transform& t = content->transform();
  // Without this, a Show tween still running would scale the content back up.
  TweensOf(t).Kill(&t);
  t.SetLocalScale({0, 0, 0});
}

void ExperienceCarouselItem::Describe(engine::TypeBuilder<ExperienceCarouselItem>& t) {
  t.base<CarouselItem>()
      .field("thumb", &ExperienceCarouselItem::thumb)
      .field("loader", &ExperienceCarouselItem::loader)
      .field("lockedIcon", &ExperienceCarouselItem::lockedIcon)
      .field("newIcon", &ExperienceCarouselItem::newIcon)
      .field("completeIcon", &ExperienceCarouselItem::completeIcon)
      .field("tweenTime", &ExperienceCarouselItem::tweenTime)
      .field("tweenDelay", &ExperienceCarouselItem::tweenDelay)
      .field("tweenEase", &ExperienceCarouselItem::tweenEase)
      .method("Hide", &ExperienceCarouselItem::Hide)
      .method("UpdateVisuals", &ExperienceCarouselItem::UpdateVisuals);
}

}  // namespace lumora
