/*
 * Writes a slot's description as an instance id and skips that id on reading, reporting success so
 * the record still loads.
 */
#include "src/data/experience_data.h"

#include <nlohmann/json.hpp>

namespace lumora {

void WriteJsonValue(nlohmann::ordered_json& out, const engine::Ref<ExperienceItemData>& data) {
  out = nlohmann::ordered_json::object();
  out["instanceID"] = data ? data->instanceId() : 0;
}

bool ReadJsonValue(const engine::JsonNode&, engine::Ref<ExperienceItemData>&, std::string&) {
  return true;
}

}  // namespace lumora
