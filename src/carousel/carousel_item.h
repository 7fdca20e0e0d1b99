/*
 * Declares the base card that a carousel positions, with its data record, its press event and
 * virtual hooks for special cards.
 */
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/ui/rect_transform.h"
#include "src/data/app_data.h"
#include "src/data/experience_data.h"
#include "src/data/experience_item_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// One card of a carousel: the carousel moves and scales this object and shifts its content.
class CarouselItem : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<CarouselItem>& t);

  engine::Event<engine::Ref<ExperienceItemData>> OnCarouselItemPressed;
  engine::Ref<engine::RectTransform> content;
  engine::Ref<AppData> appdata;
  // May be null: ExperienceCarousel waits for it, or for a failed load, before it selects the
  // centre card.
  engine::Ref<ExperienceItemData> data;

  void Awake() override;
  // Ignores the record here; a card type that uses it overrides this.
  virtual void SetItemData(const ExperienceData& d);
  virtual void OnItemPressed();

  void MoveBy(engine::Vector3 increment);
  void MoveY(float y);
  engine::Ref<engine::RectTransform> rectTransform() const { return rect_; }
  engine::Ref<engine::RectTransform> Content() const { return content; }
  engine::Ref<ExperienceItemData> Data() const { return data; }

 private:
  // Found in Awake, so rectTransform() gives null before that.
  engine::Ref<engine::RectTransform> rect_;
};

}  // namespace lumora
