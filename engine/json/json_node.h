#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::engine {

// A read-only view of one value in a parsed JSON document. It never throws: a missing key, an
// index past the end or a value of another type reads as a null node, which answers empty
// text, 0 or false, so outside input can be probed without checking every step.
class JsonNode {
 public:
  JsonNode() = default;

  // Member of an object; null when this is not an object or has no such key.
  JsonNode operator[](std::string_view key) const;
  // Element of an array; null when this is not an array or the index is past its end.
  JsonNode At(std::size_t index) const;

  // False for a missing key (a JSON null is present but IsNull).
  bool exists() const { return node_ != nullptr; }
  bool IsNull() const;
  bool IsObject() const;
  bool IsArray() const;
  bool IsString() const;
  bool IsBool() const;
  bool IsNumber() const;
  // A JSON integer (no fraction or exponent in the text).
  bool IsInteger() const;

  // Number of elements of an array or members of an object; 0 otherwise.
  std::size_t size() const;
  // Member names of an object, in document order; empty otherwise.
  std::vector<std::string> Keys() const;

  // The string, or nullopt when this is not a string.
  std::optional<std::string> String() const;
  // The integer, or nullopt when this is not an integer representable as long long.
  std::optional<long long> Integer() const;

  // Forgiving readers: the value when the type fits, else "", 0, 0.0 or false.
  std::string AsString() const;
  int AsInt() const;
  double AsDouble() const;
  bool AsBool() const;

  // Compact JSON text of this value; "null" for a missing node.
  std::string Dump() const;

  const nlohmann::ordered_json* raw() const { return node_; }

 private:
  friend class JsonDocument;
  JsonNode(std::shared_ptr<const nlohmann::ordered_json> owner, const nlohmann::ordered_json* node)
      : owner_(std::move(owner)), node_(node) {}

  std::shared_ptr<const nlohmann::ordered_json> owner_;
  const nlohmann::ordered_json* node_ = nullptr;
};

// A parsed JSON text. Parsing never throws; a text that is not JSON gives a document that is
// not ok(), whose error() says where it failed, and whose root is a null node.
class JsonDocument {
 public:
  static JsonDocument Parse(std::string_view text);

  bool ok() const { return tree_ != nullptr; }
  const std::string& error() const { return error_; }
  JsonNode root() const { return JsonNode(tree_, tree_.get()); }

 private:
  std::shared_ptr<const nlohmann::ordered_json> tree_;
  std::string error_;
};

}  // namespace lumora::engine
