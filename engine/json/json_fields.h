#pragma once

#include <concepts>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/json_node.h"

namespace lumora::engine {

// Field-name JSON for plain records. A record lists its fields once, in order, for both
// directions:
//
//   struct DataVersions {
//     int copyVersion = 0;
//     int contentVersion = 0;
//     template <class Self, class Fields>
//     static void JsonFields(Self& self, Fields& f) {
//       f("copyVersion", self.copyVersion);
//       f("contentVersion", self.contentVersion);
//     }
//   };
//
// Writing gives one object with the keys in that order. Reading onto a record keeps the
// current value of every absent key and ignores keys that name no field; a present key whose
// value has the wrong type fails the whole read and leaves the record untouched.
//
// Field types: bool, integers, enumerations (as their number), float, double, std::string,
// std::vector of field types, nested records, and any T with these found by ADL:
//   void WriteJsonValue(nlohmann::ordered_json& out, const T& value);
//   bool ReadJsonValue(const JsonNode& in, T& value, std::string& error);

namespace json_detail {
struct NameProbe {
  template <class T>
  void operator()(const char*, T&) {}
};
}  // namespace json_detail

template <class T>
concept JsonRecord = requires(T& t, json_detail::NameProbe& p) {
  T::JsonFields(t, p);
};

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T>
void WriteValue(nlohmann::ordered_json& out, const T& value);

class FieldWriter {
 public:
  explicit FieldWriter(nlohmann::ordered_json& object) : object_(object) {}
  template <class T>
  void operator()(const char* name, const T& value) {
    WriteValue(object_[name], value);
  }

 private:
  nlohmann::ordered_json& object_;
};

template <class T>
void WriteValue(nlohmann::ordered_json& out, const T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> ||
                std::is_same_v<T, std::string>) {
    out = value;
  } else if constexpr (std::is_enum_v<T>) {
    out = static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (IsVector<T>::value) {
    out = nlohmann::ordered_json::array();
    for (const auto& element : value) WriteValue(out.emplace_back(), element);
  } else if constexpr (JsonRecord<T>) {
    out = nlohmann::ordered_json::object();
    FieldWriter writer(out);
    T::JsonFields(value, writer);
  } else {
    WriteJsonValue(out, value);
  }
}

template <class T>
bool ReadValue(const JsonNode& in, T& value, const std::string& path, std::string& error);

class FieldReader {
 public:
  FieldReader(JsonNode object, std::string path, std::string& error)
      : object_(std::move(object)), path_(std::move(path)), error_(error) {}
  bool ok() const { return ok_; }

  template <class T>
  void operator()(const char* name, T& value) {
    if (!ok_) return;
    const JsonNode node = object_[name];
    if (!node.exists()) return;
    ok_ = ReadValue(node, value, path_.empty() ? std::string(name) : path_ + "." + name, error_);
  }

 private:
  JsonNode object_;
  std::string path_;
  std::string& error_;
  bool ok_ = true;
};

inline bool Fail(std::string& error, const std::string& path, const char* expected) {
  error = (path.empty() ? std::string("value") : path) + ": expected " + expected;
  return false;
}

template <class T>
bool ReadValue(const JsonNode& in, T& value, const std::string& path, std::string& error) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!in.IsBool()) return Fail(error, path, "a boolean");
    value = in.AsBool();
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    using Int = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                            std::type_identity<T>>::type;
    const auto number = in.Integer();
    if (!number || !std::in_range<Int>(*number)) return Fail(error, path, "an integer");
    value = static_cast<T>(*number);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!in.IsNumber()) return Fail(error, path, "a number");
    value = static_cast<T>(in.AsDouble());
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!in.IsString()) return Fail(error, path, "a string");
    value = in.AsString();
  } else if constexpr (IsVector<T>::value) {
    if (!in.IsArray()) return Fail(error, path, "an array");
    T items(in.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!ReadValue(in.At(i), items[i], path + "[" + std::to_string(i) + "]", error)) {
        return false;
      }
    }
    value = std::move(items);
  } else if constexpr (JsonRecord<T>) {
    if (!in.IsObject()) return Fail(error, path, "an object");
    FieldReader reader(in, path, error);
    T::JsonFields(value, reader);
    return reader.ok();
  } else {
    std::string why;
    if (!ReadJsonValue(in, value, why)) {
      error = (path.empty() ? std::string("value") : path) + ": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace json_detail

// The record as one compact JSON object, keys in field order.
template <JsonRecord T>
std::string ToJson(const T& record) {
  nlohmann::ordered_json out;
  json_detail::WriteValue(out, record);
  return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Reads a parsed object onto `record` (see above). On failure `record` is unchanged and
// `error` names the path of the first bad value.
template <JsonRecord T>
bool ReadJsonOnto(const JsonNode& object, T& record, std::string& error) {
  T copy = record;
  if (!json_detail::ReadValue(object, copy, std::string(), error)) return false;
  record = std::move(copy);
  return true;
}

// Parses `text` and reads it onto `record`; text that is not JSON fails with the parser's
// message.
template <JsonRecord T>
bool FromJsonOverwrite(std::string_view text, T& record, std::string& error) {
  const JsonDocument doc = JsonDocument::Parse(text);
  if (!doc.ok()) {
    error = doc.error();
    return false;
  }
  return ReadJsonOnto(doc.root(), record, error);
}

}  // namespace lumora::engine
