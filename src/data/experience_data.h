#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/json/json_node.h"
#include "engine/text/date_time.h"
#include "src/data/experience_item_data.h"

namespace lumora {

// The live record of one experience slot, saved with the user's progress (all but unlockDate).
// A default record is the "empty" one: no address, every flag false, no data, minimum date.
struct ExperienceData {
  std::string address;  // catalog address of the slot's description; empty if none
  bool available = false;
  bool lensAvailable = false;
  bool visited = false;
  engine::Ref<ExperienceItemData> data;  // the loaded description, null until loaded
  bool hidden = false;
  engine::DateTime unlockDate;  // rebuilt from the content file at every start

  template <class Self, class Fields>
  static void JsonFields(Self& self, Fields& f) {
    f("address", self.address);
    f("available", self.available);
    f("lensAvailable", self.lensAvailable);
    f("visited", self.visited);
    f("data", self.data);
    f("hidden", self.hidden);
  }
};

struct ExperienceDataList {
  std::vector<ExperienceData> experiences;

  template <class Self, class Fields>
  static void JsonFields(Self& self, Fields& f) {
    f("experiences", self.experiences);
  }
};

// The description is saved as a reference to the loaded asset ({"instanceID": n}, 0 for
// none) that means nothing to a later run, so reading it back leaves the slot without data.
void WriteJsonValue(nlohmann::ordered_json& out, const engine::Ref<ExperienceItemData>& data);
bool ReadJsonValue(const engine::JsonNode& in, engine::Ref<ExperienceItemData>& data,
                   std::string& error);

}  // namespace lumora
