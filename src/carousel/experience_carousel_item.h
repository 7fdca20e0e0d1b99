#pragma once

#include "engine/catalog/catalog_operation.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "src/carousel/carousel_item.h"
#include "src/framework/data_assets.h"
#include "src/loading/addressable_sprite_loader.h"
#include "src/loading/loader_progress_subscription.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// An experience's card: its thumbnail, its locked / new / complete icons, and an overlay that
// shows how much of the experience is still to download.
class ExperienceCarouselItem : public CarouselItem {
 public:
  static void Describe(engine::TypeBuilder<ExperienceCarouselItem>& t);

  engine::Ref<AddressableSpriteLoader> addressableSpriteLoader;
  engine::Ref<engine::Image> thumb;
  engine::Ref<engine::Image> loader;
  engine::Ref<engine::SceneObject> lockedIcon;
  engine::Ref<engine::SceneObject> newIcon;
  engine::Ref<engine::SceneObject> completeIcon;
  engine::Ref<FloatData> tweenTime;
  engine::Ref<FloatData> tweenDelay;
  engine::Ref<EaseData> tweenEase;
  std::string address;
  bool available = false;
  bool lensAvailable = false;
  bool visited = false;
  // Set when its description could not be loaded: the card stays, without data.
  bool dataFailed = false;
  float progress = 1.0f;
  float targetProgress = 1.0f;

  void Awake() override;
  void Update() override;
  void OnDestroy() override { subscription_.Clear(); }

  void SetItemData(const ExperienceData& d) override;
  void OnDataLoaded(engine::CatalogOperation& handle);
  void Show(int order);
  void Hide();
  void ResetProgress(float v) { progress = targetProgress = v; }
  void SetTarget(float p);
  void UpdateVisuals();
  bool IsAvailable() const;
  engine::Ref<LoaderProgress> loaderProgress() const { return subscription_.target(); }

 private:
  engine::Routine RoutineCheckDownloadSize();
  static void SetActive(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (o) o->SetActive(active);
  }

  LoaderProgressSubscription subscription_;
};

}  // namespace lumora
