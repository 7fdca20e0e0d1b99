#include "engine/content/load_context.h"

#include "engine/core/asset_database.h"

namespace lumora::engine {

DataAsset* ResolveContext::FindAsset(std::string_view key) const {
  if (pending_) {
    auto it = pending_->find(std::string(key));
    if (it != pending_->end()) return it->second;
  }
  return assets_ ? assets_->Find(key) : nullptr;
}

bool ResolveContext::Fail(const std::string& reason) {
  if (error_.empty()) error_ = path() + ": " + reason;
  return false;
}

std::string ResolveContext::path() const {
  std::string out = "$";
  for (const Step& step : path_) {
    if (step.key.data()) {
      out += '.';
      out += step.key;
    } else {
      out += '[' + std::to_string(step.index) + ']';
    }
  }
  return out;
}

}  // namespace lumora::engine
