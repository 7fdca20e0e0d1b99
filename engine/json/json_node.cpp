/*
 * Reads values out of an nlohmann JSON tree without throwing on a mismatch. Parse builds one
 * immutable shared tree, and each node made from it pairs a share of that tree with a raw pointer
 * to one value inside it. Lookups hand back an empty node when they fail, so a chain of them runs
 * on to the end and the final reader gives its default.
 */
#include "engine/json/json_node.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace lumora::engine {

using Json = nlohmann::ordered_json;

JsonNode JsonNode::operator[](std::string_view key) const {
  if (!node_ || !node_->is_object()) return {};
  const auto it = node_->find(key);
  if (it == node_->end()) return {};
  // Passing `owner_` on keeps the whole tree alive, so the child stays valid after its document is
  // destroyed.
  return JsonNode(owner_, &*it);
}

JsonNode JsonNode::At(std::size_t index) const {
  // The library's const index operator does no bounds check, so the range is tested here first.
  if (!node_ || !node_->is_array() || index >= node_->size()) return {};
  return JsonNode(owner_, &(*node_)[index]);
}

bool JsonNode::IsNull() const { return !node_ || node_->is_null(); }
bool JsonNode::IsObject() const { return node_ && node_->is_object(); }
bool JsonNode::IsArray() const { return node_ && node_->is_array(); }
bool JsonNode::IsString() const { return node_ && node_->is_string(); }
bool JsonNode::IsBool() const { return node_ && node_->is_boolean(); }
bool JsonNode::IsNumber() const { return node_ && node_->is_number(); }
bool JsonNode::IsInteger() const { return node_ && node_->is_number_integer(); }

std::size_t JsonNode::size() const {
  // The library reports size 1 for a plain number or string; here such values count as 0.
  return node_ && (node_->is_array() || node_->is_object()) ? node_->size() : 0;
}

std::vector<std::string> JsonNode::Keys() const {
  std::vector<std::string> keys;
  if (!IsObject()) return keys;
  keys.reserve(node_->size());
  for (auto it = node_->begin(); it != node_->end(); ++it) keys.push_back(it.key());
  return keys;
}

std::optional<std::string> JsonNode::String() const {
  if (!IsString()) return std::nullopt;
  return node_->get_ref<const std::string&>();
}

std::optional<long long> JsonNode::Integer() const {
  if (!node_) return std::nullopt;
  // Unsigned goes first because is_number_integer is true for unsigned values too, and
  // 9223372036854775808 would wrap to a negative long long.
  if (node_->is_number_unsigned()) {
    const auto value = node_->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) {
      return std::nullopt;
    }
    return static_cast<long long>(value);
  }
  if (node_->is_number_integer()) return node_->get<long long>();
  return std::nullopt;
}

std::string JsonNode::AsString() const { return String().value_or(std::string()); }

int JsonNode::AsInt() const {
  const auto value = Integer();
  // Out of range gives 0, not a truncated value: 3000000000 reads as 0.
  if (!value || *value < std::numeric_limits<int>::min() ||
      *value > std::numeric_limits<int>::max()) {
    return 0;
  }
  return static_cast<int>(*value);
}

double JsonNode::AsDouble() const { return IsNumber() ? node_->get<double>() : 0.0; }

// There is no truthiness: the number 1 and the text "true" both read as false.
bool JsonNode::AsBool() const { return IsBool() && node_->get<bool>(); }

std::string JsonNode::Dump() const {
  // Replace invalid UTF-8 rather than throw: the text came from outside.
  return node_ ? node_->dump(-1, ' ', false, Json::error_handler_t::replace) : "null";
}

namespace {

// Deeper documents are refused: nothing we read nests this far, and writing or comparing a
// tree recurses once per level.
constexpr int kMaxDepth = 128;

// Not derived from Json::exception, so Parse can catch it apart from syntax errors.
struct TooDeep {};

}  // namespace

JsonDocument JsonDocument::Parse(std::string_view text) {
  JsonDocument doc;
  // Runs while the text is being parsed, so an overly deep document is abandoned early instead of
  // being built in full. Returning true keeps the value.
  const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxDepth) throw TooDeep{};
    return true;
  };
  try {
    // `tree_` is set only after a complete parse; when parsing throws it stays null, which is what
    // ok() tests.
    doc.tree_ = std::make_shared<const Json>(Json::parse(text.begin(), text.end(), limitDepth));
  } catch (const Json::exception& e) {
    doc.error_ = e.what();
  } catch (const TooDeep&) {
    doc.error_ = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
  }
  return doc;
}

}  // namespace lumora::engine
