/*
 * Reads a content file over a temporary list seeded with the current version and entries, then
 * stores and merges the result once the read has succeeded.
 */
#include "src/data/experience_data_manager.h"

#include "engine/content/type_builder.h"

namespace lumora {

bool ExperienceDataManager::SetData(std::string_view jsonDataString, std::string& error) {
  ContentList list;
  list.version = version;
  list.experiences = experiences;
  if (!ReadContentList(jsonDataString, list, error)) return false;
  version = list.version;
  experiences = list.experiences;
  if (mergeIntoProgress) mergeIntoProgress(list);
  return true;
}

void ExperienceDataManager::Describe(engine::TypeBuilder<ExperienceDataManager>& t) {
  t.base<TrevikManager>();
}

}  // namespace lumora
