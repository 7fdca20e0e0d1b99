#include <nlohmann/json.hpp>

#include <optional>

#include "engine/content/content_loading.h"
#include "engine/content/json_events.h"
#include "engine/content/scene_plan.h"

namespace lumora::engine {

namespace {

// Builds one JSON value from SAX events (what the library's own DOM parser does, for one
// value at a time). Duplicate keys keep the last value, as a parsed document does.
class ValueBuilder {
 public:
  bool building() const { return building_; }
  // True when the event finished the value.
  bool Value(nlohmann::json&& v) {
    Place(std::move(v));
    return Finished();
  }
  void StartObject() { stack_.push_back(Place(nlohmann::json::object())); }
  void StartArray() { stack_.push_back(Place(nlohmann::json::array())); }
  void Key(std::string& key) { element_ = &(*stack_.back())[std::move(key)]; }
  bool End() {
    stack_.pop_back();
    return Finished();
  }
  nlohmann::json Take() {
    building_ = false;
    return std::move(value_);
  }

 private:
  nlohmann::json* Place(nlohmann::json&& v) {
    if (!building_) {
      building_ = true;
      value_ = std::move(v);
      return &value_;
    }
    if (stack_.back()->is_array()) {
      stack_.back()->push_back(std::move(v));
      return &stack_.back()->back();
    }
    *element_ = std::move(v);
    return element_;
  }
  bool Finished() const { return stack_.empty(); }

  bool building_ = false;
  nlohmann::json value_;
  std::vector<nlohmann::json*> stack_;
  nlohmann::json* element_ = nullptr;
};

}  // namespace

// Streams the document: members of the top object other than "objects" are built whole (for
// the header checks); each element of "objects" is built, read into the plan and dropped.
// The first structural problem is kept aside, since invalid JSON later in the text and
// problems of the top object are reported before it.
class ScenePlan::Reader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  Reader(ScenePlan& plan, const TypeRegistry& registry)
      : plan_(plan), objectsCx_(registry, nullptr, nullptr) {}

  nlohmann::json& top() { return top_; }
  bool streamed() const { return streamed_; }
  // A top object with "objects" twice, where the last one wins: too rare to stream.
  bool repeatedObjects() const { return repeated_; }
  const ResolveContext& objectsContext() const { return objectsCx_; }

  bool null() override { return Value(nullptr); }
  bool boolean(bool v) override { return Value(v); }
  bool number_integer(number_integer_t v) override { return Value(v); }
  bool number_unsigned(number_unsigned_t v) override { return Value(v); }
  bool number_float(number_float_t v, const string_t&) override { return Value(v); }
  bool string(string_t& v) override { return Value(std::move(v)); }
  bool binary(binary_t& v) override { return Value(nlohmann::json::binary(std::move(v))); }

  bool start_object(std::size_t) override {
    if (builder_.building()) return builder_.StartObject(), true;
    if (depth_ == 0) {
      top_ = nlohmann::json::object();
      depth_ = 1;
      return true;
    }
    builder_.StartObject();
    return true;
  }
  bool key(string_t& k) override {
    if (builder_.building()) return builder_.Key(k), true;
    key_ = std::move(k);
    return true;
  }
  bool end_object() override {
    if (builder_.building()) return Ended();
    depth_ = 0;  // the top object
    return true;
  }
  bool start_array(std::size_t) override {
    if (builder_.building()) return builder_.StartArray(), true;
    if (depth_ == 1 && key_ == "objects") {
      SawObjects();
      depth_ = 2;
      streamed_ = true;
      top_.erase("objects");  // an earlier "objects" member is replaced, as when parsed whole
      entries_ = 0;
      return true;
    }
    builder_.StartArray();
    return true;
  }
  bool end_array() override {
    if (builder_.building()) return Ended();
    depth_ = 1;  // the streamed objects list
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool Value(nlohmann::json&& v) {
    if (builder_.Value(std::move(v))) Complete();
    return true;
  }
  bool Ended() {
    if (builder_.End()) Complete();
    return true;
  }
  // A whole value: the document itself, a member of the top object, or one scene object.
  void Complete() {
    nlohmann::json v = builder_.Take();
    if (depth_ == 0) {
      top_ = std::move(v);
    } else if (depth_ == 1) {
      if (key_ == "objects") SawObjects(), streamed_ = false;
      top_[key_] = std::move(v);
    } else if (!objectsCx_.failed()) {
      PathScope scope(objectsCx_, "objects");
      plan_.ReadObject(v, objectsCx_, -1, entries_, 0);
    }
    if (depth_ == 2) ++entries_;
  }

  void SawObjects() {
    repeated_ = repeated_ || seenObjects_;
    seenObjects_ = true;
  }

  ScenePlan& plan_;
  ResolveContext objectsCx_;
  ValueBuilder builder_;
  nlohmann::json top_;
  std::string key_;
  int depth_ = 0;            // 1: in the top object, 2: in its objects list
  std::size_t entries_ = 0;  // in the objects list so far
  bool streamed_ = false;
  bool seenObjects_ = false;
  bool repeated_ = false;
};

std::shared_ptr<ScenePlan> ScenePlan::Parse(
    std::string_view text, ResolveContext& cx,
    const std::function<bool(std::vector<std::string>)>& beforeFields) {
  auto plan = std::make_shared<ScenePlan>();
  std::optional<Reader> reader(std::in_place, *plan, cx.registry());
  const auto restart = [&]() -> nlohmann::json_sax<nlohmann::json>& {
    plan = std::make_shared<ScenePlan>();
    return reader.emplace(*plan, cx.registry());
  };
  if (!ReadJsonEvents(text, *reader, restart)) return cx.Fail("not valid JSON"), nullptr;
  if (reader->repeatedObjects()) return Resolve(nlohmann::json::parse(text), cx);
  if (!reader->streamed()) return Resolve(reader->top(), cx);
  if (!CheckHeader(reader->top(), false, cx)) return nullptr;
  if (!cx.Adopt(reader->objectsContext()) || !plan->LinkParents(cx)) return nullptr;
  if (beforeFields) {
    std::vector<std::string> keys;
    plan->CollectKeys(keys);
    if (!beforeFields(std::move(keys))) return nullptr;
  }
  return plan->ExpandInstances(cx) && plan->ResolveComponents(cx) ? plan : nullptr;
}

}  // namespace lumora::engine
