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
  for (const auto& part : path_) out += part;
  return out;
}

void ResolveContext::PushKey(std::string_view key) { path_.push_back("." + std::string(key)); }

void ResolveContext::PushIndex(std::size_t index) {
  path_.push_back("[" + std::to_string(index) + "]");
}

}  // namespace lumora::engine
