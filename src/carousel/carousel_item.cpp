/*
 * Keeps a card's data and raises it when the card is pressed, and offers two ways to move the card
 * within its parent.
 */
#include "src/carousel/carousel_item.h"

#include "engine/content/type_builder.h"

#include "engine/core/transform.h"
#include "src/data/data_manager.h"
#include "src/framework/managers.h"

namespace lumora {

void CarouselItem::Awake() {
  rect_ = GetComponent<engine::RectTransform>();
  if (DataManager* dm = Managers::Data(world())) appdata = dm->appData;
}

void CarouselItem::SetItemData(const ExperienceData&) {}

// The data may be null here, so listeners have to accept a null record.
void CarouselItem::OnItemPressed() { OnCarouselItemPressed.Raise(data); }

void CarouselItem::MoveBy(engine::Vector3 increment) {
  transform().SetLocalPosition(transform().localPosition() + increment);
}

// Sets an absolute height, unlike MoveBy, which adds to the position.
void CarouselItem::MoveY(float y) {
  const engine::Vector3 p = transform().localPosition();
  transform().SetLocalPosition({p.x, y, p.z});
}

void CarouselItem::Describe(engine::TypeBuilder<CarouselItem>& t) {
  t.field("content", &CarouselItem::content)
      .field("appdata", &CarouselItem::appdata)
      .field("data", &CarouselItem::data)
      .method("OnItemPressed", &CarouselItem::OnItemPressed);
}

}  // namespace lumora
