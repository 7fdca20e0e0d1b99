// The stored "UserData" text (and every JSON text read through the node view) may be damaged:
// whatever it holds, loading must give a whole record, keep unreadable text aside unchanged,
// and never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/json/json_fields.h"
#include "engine/json/json_node.h"
#include "engine/services/memory_preferences.h"
#include "engine/text/date_time.h"
#include "src/data/user_data.h"

namespace {

// Visits a bounded part of the tree through the view's forgiving readers.
void Probe(const lumora::engine::JsonNode& node, int depth, int& budget) {
  if (depth > 8 || --budget < 0) return;
  (void)node.AsString();
  (void)node.AsInt();
  (void)node.AsDouble();
  (void)node.Integer();
  (void)node["counter"].Integer();
  for (const auto& key : node.Keys()) Probe(node[key], depth + 1, budget);
  for (std::size_t i = 0; i < node.size() && i < 32; ++i) Probe(node.At(i), depth + 1, budget);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto doc = lumora::engine::JsonDocument::Parse(text);
  int budget = 2000;
  Probe(doc.root(), 0, budget);
  (void)doc.root().Dump();

  lumora::engine::Log log;
  log.SetStderrEnabled(false);
  lumora::engine::MemoryPreferences store;
  store.SetString(lumora::UserData::USER_DATA_KEY, text);
  store.Save();
  const lumora::UserData loaded = lumora::UserData::GetUserData(store, log);
  if (loaded.slots().size() != static_cast<std::size_t>(lumora::UserData::listSize)) {
    __builtin_trap();
  }
  if (store.HasKey("UserData.unreadable-1") && store.GetString("UserData.unreadable-1") != text) {
    __builtin_trap();
  }
  // What was saved reads back as the same record.
  const auto restarted = store.Restarted();
  const lumora::UserData again = lumora::UserData::GetUserData(*restarted, log);
  if (lumora::engine::ToJson(again) != lumora::engine::ToJson(loaded)) __builtin_trap();

  if (const auto date = lumora::engine::ParseIsoDateTime(text)) {
    if (date->Month() < 1 || date->Month() > 12 || date->Hour() > 23) __builtin_trap();
  }
  return 0;
}
