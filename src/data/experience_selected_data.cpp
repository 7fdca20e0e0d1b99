#include "src/data/experience_selected_data.h"

#include "engine/content/type_builder.h"

#include "engine/catalog/catalog.h"
#include "engine/core/services.h"
#include "src/framework/coroutine_router.h"

namespace lumora {

ExperienceSelectedData& ExperienceSelectedData::Shared() {
  engine::Ref<ExperienceSelectedData> instance = Instance(world());
  return instance ? *instance : *this;
}

void ExperienceSelectedData::SetSelected(const engine::Ref<ExperienceItemData>& item) {
  ExperienceSelectedData& shared = Shared();
  shared.selected = item;
  shared.onExperienceChanged.Raise(shared.selected);
  if (!shared.onExperienceSizeLoaded.HasListeners()) return;
  engine::Ref<CoroutineRouter> router = CoroutineRouter::Instance(world());
  if (router) router->StartRoutine(shared.RoutineCheckDownloadSize(item));
}

engine::Routine ExperienceSelectedData::RoutineCheckDownloadSize(
    engine::Ref<ExperienceItemData> item) {
  auto* catalog = engine::GetService<engine::Catalog>(world());
  if (!catalog || !item) {
    onExperienceSizeLoaded.Raise(-1, item);
    co_return;
  }
  const bool ar = deviceSupportsAR && deviceSupportsAR();
  auto size = catalog->GetDownloadSize(ar ? item->sceneAddress : item->sceneNoARAddress);
  // The routine runs on the shared runner and may outlive this asset.
  const engine::Ref<ExperienceSelectedData> self(this);
  co_await size;
  if (!self) co_return;
  // A query that failed says nothing about what is cached: -1 tells the views so, and they
  // offer another download rather than a start.
  onExperienceSizeLoaded.Raise(size->succeeded() ? size->result : -1, item);
}

void ExperienceSelectedData::Describe(engine::TypeBuilder<ExperienceSelectedData>& t) {
  t.field("selected", &ExperienceSelectedData::selected)
      .method("SetSelected", &ExperienceSelectedData::SetSelected)
      .method("ClearSelected", &ExperienceSelectedData::ClearSelected)
      .method("Deselect", &ExperienceSelectedData::Deselect);
}

}  // namespace lumora
