/*
 * Finds assets for references and spells out the path of the value being resolved when a failure
 * is recorded.
 */
#include "engine/content/load_context.h"

#include "engine/core/asset_database.h"

namespace lumora::engine {

DataAsset* ResolveContext::FindAsset(std::string_view key) const {
  if (pending_) {
    // An asset of the batch being loaded wins over one already in the database under the same key.
    auto it = pending_->find(std::string(key));
    if (it != pending_->end()) return it->second;
  }
  return assets_ ? assets_->Find(key) : nullptr;
}

bool ResolveContext::Fail(const std::string& reason) {
  // The path is spelled out here, so Fail has to be called while the PathScopes leading to the
  // value are still open.
  if (error_.empty()) error_ = path() + ": " + reason;
  return false;
}

namespace {

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      out += ' ';
      continue;
    }
    out += c;
  }
  out += '"';
}

}  // namespace

std::string ResolveContext::path() const {
  std::string out = "$";
  for (const Step& step : path_) {
    // Object 7 named Door in "objects" reads $.objects[id=7 name="Door"]; with neither id nor name
    // its index is shown, as in $.objects[3].
    if (step.kind != Step::kPlain) {
      const bool named = !step.key.empty();
      if (step.kind == Step::kObjectWithId) {
        out += "[id=" + std::to_string(step.id) + (named ? " name=" : "");
      } else {
        out += named ? "[name=" : "[" + std::to_string(step.index);
      }
      if (named) AppendQuoted(out, step.key);
      out += ']';
    } else if (step.key.data()) {
      out += '.';
      out += step.key;
    } else {
      out += '[' + std::to_string(step.index) + ']';
    }
  }
  return out;
}

}  // namespace lumora::engine
