/*
 * Registers the experience description, its map location and the list of loaded descriptions with
 * the type builder, and adds items to that list without duplicates.
 */
#include "src/data/experience_item_data.h"

#include "engine/content/type_builder.h"

#include <algorithm>

namespace lumora {

void ExperienceItemDataList::AddNewItem(const engine::Ref<ExperienceItemData>& item) {
  // Null items are dropped here, so a caller may pass the result of a failed cast.
  if (!item) return;
  // The search compares the references, not the address fields, and takes time in proportion to
  // the list's length.
  if (std::find(items.begin(), items.end(), item) != items.end()) return;
  items.push_back(item);
}

void GPSLocation::Describe(engine::TypeBuilder<GPSLocation>& t) {
  t.field("latitude", &GPSLocation::latitude).field("longitude", &GPSLocation::longitude);
}

// Each string is the name the type builder knows the field by, separate from the C++ member beside
// it, so renaming a member does not require changing its string.
void ExperienceItemData::Describe(engine::TypeBuilder<ExperienceItemData>& t) {
  t.field("address", &ExperienceItemData::address)
      .field("sceneAddress", &ExperienceItemData::sceneAddress)
      .field("sceneNoARAddress", &ExperienceItemData::sceneNoARAddress)
      .field("thumbAddress", &ExperienceItemData::thumbAddress)
      .field("pinIconAddress", &ExperienceItemData::pinIconAddress)
      .field("titleTag", &ExperienceItemData::titleTag)
      .field("descriptionTag", &ExperienceItemData::descriptionTag)
      .field("pinLocation", &ExperienceItemData::pinLocation)
      .field("lessonType", &ExperienceItemData::lessonType)
      .field("lensType", &ExperienceItemData::lensType)
      .field("lessonPlaneDetectionMode", &ExperienceItemData::lessonPlaneDetectionMode)
      .field("lensPlaneDetectionMode", &ExperienceItemData::lensPlaneDetectionMode)
      .field("loaderProgress", &ExperienceItemData::loaderProgress)
      .field("appScreen", &ExperienceItemData::appScreen)
      .field("cameraEffectName", &ExperienceItemData::cameraEffectName);
}

void ExperienceItemDataList::Describe(engine::TypeBuilder<ExperienceItemDataList>& t) {
  t.field("items", &ExperienceItemDataList::items).method("Reset", &ExperienceItemDataList::Reset);
}

}  // namespace lumora
