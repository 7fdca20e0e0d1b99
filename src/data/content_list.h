#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/text/date_time.h"

namespace lumora {

// One entry of the content file; its position is the slot it describes.
struct ExperienceItem {
  std::string address;
  bool unlocked = false;
  std::string unlocked_date;

  template <class Self, class Fields>
  static void JsonFields(Self& self, Fields& f) {
    f("address", self.address);
    f("unlocked", self.unlocked);
    f("unlocked_date", self.unlocked_date);
  }
};

struct ExperienceItemList {
  std::vector<ExperienceItem> data;

  template <class Self, class Fields>
  static void JsonFields(Self& self, Fields& f) {
    f("data", self.data);
  }
};

// The content file as a whole.
struct ContentList {
  static constexpr std::size_t kMaxSlots = 24;

  int version = 0;
  ExperienceItemList experiences;
  // The parsed "unlocked_date" of each entry; the minimum date where it is empty.
  std::vector<engine::DateTime> unlockDates;

  template <class Self, class Fields>
  static void JsonFields(Self& self, Fields& f) {
    f("version", self.version);
    f("experiences", self.experiences);
  }
};

// Reads a content file onto `list` (absent keys keep their values). The whole file is checked
// before anything is taken: text that is not JSON, a value of the wrong type, more than 24
// entries or a date that does not parse fail with `error` naming the problem, and `list` is
// left as it was, so a merge never starts on a file it cannot finish.
bool ReadContentList(std::string_view text, ContentList& list, std::string& error);

}  // namespace lumora
