// The versions, copy and content files come from a web location: whatever bytes arrive must
// give a clean accept or a clean error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/json/json_fields.h"
#include "engine/json/json_node.h"
#include "src/data/content_list.h"
#include "src/data/data_versions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  lumora::DataVersions versions;
  (void)lumora::engine::FromJsonOverwrite(text, versions, error);
  lumora::ContentList content;
  if (lumora::ReadContentList(text, content, error) &&
      content.unlockDates.size() != content.experiences.data.size()) {
    __builtin_trap();
  }
  const auto copy = lumora::engine::JsonDocument::Parse(text);
  const auto node = copy.root()["data"];
  for (const auto& key : node.Keys()) (void)node[key]["en"].AsString();
  return 0;
}
