/*
 * Builds a working carousel and its data assets in code, so that tests need no authored scene. The
 * rig fills the assets, wires carousel and input under an inactive root and activates it last. It
 * leaves the InitCarousel call to the test, which can still change the assets or attach curves
 * first. When the carousel selects an item, the recording subclass keeps the address, in order,
 * for the test to compare.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "src/carousel/carousel.h"
#include "src/framework/data_assets.h"

namespace lumora::testing {

// An item that takes the description of its slot as it is.
class SlotItem : public CarouselItem {
 public:
  void SetItemData(const ExperienceData& d) override { data = d.data; }
};

// A carousel whose items are built in code and that records every selection.
class RecordingCarousel : public Carousel {
 public:
  std::vector<std::string> selections;
  void HandleCarouselItemSelected(engine::Ref<ExperienceItemData> d) override {
    // A selection without a description still leaves an entry, so it can't be mistaken for no
    // selection.
    selections.push_back(d ? d->address : "<none>");
  }

 protected:
  CarouselItem* NewItem(engine::SceneObject& parent) override {
    engine::SceneObject& o = world().CreateObject("item", &parent);
    o.AddComponent<engine::RectTransform>().SetSizeDelta({80, 120});
    // The content is a child of its own because the carousel places the item itself but shifts the
    // content within it when a scale curve applies.
    engine::SceneObject& card = world().CreateObject("content", &o);
    auto& content = card.AddComponent<engine::RectTransform>();
    content.SetSizeDelta({80, 120});
    auto& item = o.AddComponent<SlotItem>();
    item.content = &content;
    return &item;
  }
};

// A carousel of `count` items `gap` apart in an area `width` wide, flat path and full scale
// unless a test authors curves.
template <class CarouselType = RecordingCarousel>
class CarouselRig {
 public:
  CarouselRig(engine::World& world, int count, float gap, float width, bool infinite = false)
      : world_(world) {
    auto& assets = world.assets();
    appData = &assets.Create<AppData>("app");
    ExperienceDataList list;
    for (int i = 0; i < count; ++i) {
      auto& item = assets.Create<ExperienceItemData>("item" + std::to_string(i));
      item.address = "Item" + std::to_string(i);
      list.experiences.push_back({.address = item.address, .available = true, .data = &item});
    }
    appData->experienceDataList = list;
    itemGap = Value<FloatData>("gap", gap);
    // Seconds per unit of travel: a move of one 100-unit gap takes 0.2 s.
    focusSpeed = Value<FloatData>("focus", 0.002f);
    sensitivity = Value<FloatData>("sensitivity", 1.0f);
    friction = Value<FloatData>("friction", 1.0f);
    snapThreshold = Value<FloatData>("snap", 4.0f);
    limit = Value<FloatData>("limit", 60.0f);
    isInfinite = &assets.Create<BoolData>("infinite");
    isInfinite->Value = infinite;

    engine::SceneObject& root = world.CreateObject("Carousel");
    // Stays inactive until the fields below are set, so nothing that waits for activation meets a
    // half-wired carousel.
    root.SetActive(false);
    root.AddComponent<engine::RectTransform>().SetSizeDelta({width, 400});
    engine::SceneObject& inputObject = world.CreateObject("Input", &root);
    input = &inputObject.AddComponent<CarouselInput>();
    carousel = &root.AddComponent<CarouselType>();
    input->carousel = carousel;
    input->sensitivity = sensitivity;
    input->friction = friction;
    input->snapThreshold = snapThreshold;
    input->accelerationLimit = limit;
    carousel->appData = appData;
    carousel->carouselInput = input;
    carousel->itemGap = itemGap;
    carousel->focusSpeed = focusSpeed;
    carousel->isInfinite = isInfinite;
    root.SetActive(true);
  }

  // Follows the order of the items, not of the screen: once items wrap, a caller that needs
  // neighbours must sort.
  std::vector<float> Xs() const {
    std::vector<float> xs;
    for (const auto& item : carousel->items) xs.push_back(item->transform().localPosition().x);
    return xs;
  }

  // The world owns everything pointed to here. Dropping the rig destroys none of it, so the
  // carousel stays in the world until its scene object is destroyed.
  AppData* appData;
  FloatData *itemGap, *focusSpeed, *sensitivity, *friction, *snapThreshold, *limit;
  BoolData* isInfinite;
  CarouselInput* input;
  CarouselType* carousel;

 private:
  template <class T>
  T* Value(const std::string& name, float v) {
    auto& a = world_.assets().Create<T>(name);
    a.Value = v;
    return &a;
  }
  engine::World& world_;
};

}  // namespace lumora::testing
