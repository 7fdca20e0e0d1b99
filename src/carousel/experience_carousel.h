#pragma once

#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "src/carousel/carousel.h"
#include "src/data/experience_selected_data.h"
#include "src/framework/audio_data.h"
#include "src/framework/audio_manager_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The carousel of experience cards: the card that comes to rest at the centre becomes the
// selected experience, and moving the carousel deselects it.
class ExperienceCarousel : public Carousel {
 public:
  static void Describe(engine::TypeBuilder<ExperienceCarousel>& t);

  engine::Ref<ExperienceSelectedData> experienceSelectedData;
  engine::Ref<AudioManagerData> audioManagerData;
  engine::Ref<AudioData> scrollTickAudio;
  engine::Vector2 lastScrollPosition;
  float deltaX = 0.0f;
  float deltaXTick = 118.0f;

  void Awake() override;
  void Update() override;
  void InitCarousel() override;
  void HandleCarouselItemSelected(engine::Ref<ExperienceItemData> data) override;
  void OnCarouselMoveBegan() override;
  void ShowItems(CarouselItem& item);

 private:
  engine::Routine RoutineWaitForAppData();
  engine::Routine RoutineSelectWhenLoaded(engine::Ref<CarouselItem> item);
  engine::Routine RoutineShowSelectedWhenLoaded(engine::Ref<ExperienceItemData> selected);
  // True once the card's description has arrived or failed to.
  static bool DataSettled(const CarouselItem& item);
};

}  // namespace lumora
