/*
 * Parses a content file into a working copy of the caller's list, checks the slot count and dates
 * there, and moves the copy over the original as its last step.
 */
#include "src/data/content_list.h"

#include "engine/json/json_fields.h"

namespace lumora {

bool ReadContentList(std::string_view text, ContentList& list, std::string& error) {
  ContentList read = list;
  if (!engine::FromJsonOverwrite(text, read, error)) return false;
  const auto& entries = read.experiences.data;
  if (entries.size() > ContentList::kMaxSlots) {
    error = "experiences.data: " + std::to_string(entries.size()) + " entries, at most " +
            std::to_string(ContentList::kMaxSlots) + " slots";
    return false;
  }
  // Dates run parallel to the entries, so slot i has unlockDates[i]; an entry with an empty date
  // keeps the minimum set here.
  read.unlockDates.assign(entries.size(), engine::DateTime::MinValue());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& date = entries[i].unlocked_date;
    if (date.empty()) continue;
    const auto parsed = engine::ParseIsoDateTime(date);
    if (!parsed) {
      error =
          "experiences.data[" + std::to_string(i) + "].unlocked_date: not a date \"" + date + "\"";
      return false;
    }
    read.unlockDates[i] = *parsed;
  }
  list = std::move(read);
  return true;
}

}  // namespace lumora
