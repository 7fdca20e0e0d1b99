#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "src/data/experience_item_data.h"
#include "src/framework/singleton_data_asset.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The experience selected in the carousel, shared by every view through the one loaded
// instance: the accessors act on that instance whichever reference they are called through.
class ExperienceSelectedData : public SingletonDataAsset<ExperienceSelectedData> {
 public:
  static void Describe(engine::TypeBuilder<ExperienceSelectedData>& t);

  engine::Ref<ExperienceItemData> selected;
  engine::Event<engine::Ref<ExperienceItemData>> onExperienceChanged;
  engine::Event<> onExperienceDeselected;
  // Bytes left to download for the item; -1 when the size could not be asked for.
  engine::Event<std::int64_t, engine::Ref<ExperienceItemData>> onExperienceSizeLoaded;
  // Whether the device runs AR, which picks the scene whose size is asked for.
  std::function<bool()> deviceSupportsAR;

  engine::Ref<ExperienceItemData> Selected() { return Shared().selected; }
  engine::Event<engine::Ref<ExperienceItemData>>& OnExperienceChanged() {
    return Shared().onExperienceChanged;
  }
  engine::Event<>& OnExperienceDeselected() { return Shared().onExperienceDeselected; }
  engine::Event<std::int64_t, engine::Ref<ExperienceItemData>>& OnExperienceSizeLoaded() {
    return Shared().onExperienceSizeLoaded;
  }

  // Stores the selection, announces it, and asks for its download size when a view listens.
  void SetSelected(const engine::Ref<ExperienceItemData>& item);
  // Forgets the selection without announcing it.
  void ClearSelected() { Shared().selected = nullptr; }
  // Announces a deselection; the selection itself stays.
  void Deselect() { Shared().onExperienceDeselected.Raise(); }

  engine::Routine RoutineCheckDownloadSize(engine::Ref<ExperienceItemData> item);

 private:
  ExperienceSelectedData& Shared();
};

}  // namespace lumora
