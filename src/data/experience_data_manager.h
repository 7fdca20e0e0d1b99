#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "src/data/content_list.h"
#include "src/framework/trevik_manager.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Takes the content file and merges it into the user's progress.
class ExperienceDataManager : public TrevikManager {
 public:
  static void Describe(engine::TypeBuilder<ExperienceDataManager>& t);

  int version = 0;
  ExperienceItemList experiences;
  // Applies a checked content list to the user's progress (visibility, unlocks, addresses,
  // dates) and publishes the slots to the views.
  std::function<void(const ContentList&)> mergeIntoProgress;

  void ManagedAwake() override {}
  void ManagedUpdate() override {}

  // Reads the file onto this manager and merges it. A file that fails its checks changes
  // nothing and returns false with the reason.
  bool SetData(std::string_view jsonDataString, std::string& error);
};

}  // namespace lumora
