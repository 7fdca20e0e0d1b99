#include "src/data/experience_item_data.h"

#include <algorithm>

namespace lumora {

void ExperienceItemDataList::AddNewItem(const engine::Ref<ExperienceItemData>& item) {
  if (!item) return;
  if (std::find(items.begin(), items.end(), item) != items.end()) return;
  items.push_back(item);
}

}  // namespace lumora
