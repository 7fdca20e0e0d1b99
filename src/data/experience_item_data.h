#pragma once

#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/services/plane_detection_mode.h"
#include "src/loading/loader_progress.h"
#include "src/tracking/app_screen.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

enum class ExperienceType { None = 0, FaceTracker = 1, PlaneTracker = 2, MarsFaceTracker = 3 };

// The AR platform's detection flags, as the content record stores them.
using PlaneDetectionMode = engine::PlaneDetectionMode;

struct GPSLocation {
  static void Describe(engine::TypeBuilder<GPSLocation>& t);

  float latitude = 0.0f;   // degrees
  float longitude = 0.0f;  // degrees
};

// The description of one experience, downloaded from the catalog by its own address.
class ExperienceItemData : public engine::DataAsset {
 public:
  static void Describe(engine::TypeBuilder<ExperienceItemData>& t);

  std::string address;
  std::string sceneAddress;      // for devices with AR
  std::string sceneNoARAddress;  // for devices without
  std::string thumbAddress;
  std::string pinIconAddress;
  std::string titleTag;
  std::string descriptionTag;
  GPSLocation pinLocation;
  ExperienceType lessonType = ExperienceType::None;
  ExperienceType lensType = ExperienceType::None;
  PlaneDetectionMode lessonPlaneDetectionMode = PlaneDetectionMode::None;
  PlaneDetectionMode lensPlaneDetectionMode = PlaneDetectionMode::None;
  engine::Ref<LoaderProgress> loaderProgress;
  AppScreen appScreen = AppScreen::Landing;
  std::string cameraEffectName;
};

// The descriptions loaded so far, each once.
class ExperienceItemDataList : public engine::DataAsset {
 public:
  static void Describe(engine::TypeBuilder<ExperienceItemDataList>& t);

  std::vector<engine::Ref<ExperienceItemData>> items;

  void AddNewItem(const engine::Ref<ExperienceItemData>& item);
  void Reset() { items.clear(); }
};

}  // namespace lumora
