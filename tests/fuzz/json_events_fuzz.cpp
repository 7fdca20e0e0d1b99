/*
 * Runs the same bytes through ReadJsonEvents and through nlohmann's own parser, and aborts when
 * the two differ. Collector turns the events back into a tree: Place stores each value, and Open
 * keeps a container on a stack until its end event reaches Close.
 */
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/json_events.h"

namespace {

// Builds the document from the events, to compare with what the library parses.
class Collector final : public nlohmann::json_sax<nlohmann::json> {
 public:
  nlohmann::json root;

  bool null() override { return Put(nullptr); }
  bool boolean(bool v) override { return Put(v); }
  bool number_integer(number_integer_t v) override { return Put(v); }
  bool number_unsigned(number_unsigned_t v) override { return Put(v); }
  bool number_float(number_float_t v, const string_t&) override { return Put(v); }
  bool string(string_t& v) override { return Put(v); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(nlohmann::json::object()); }
  bool key(string_t& k) override {
    // One key is enough for all depths, because the value that follows uses it at once: in
    // {"a":{"b":1}} the inner object is stored under "a" before "b" arrives.
    key_ = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(nlohmann::json::array()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  nlohmann::json* Place(nlohmann::json v) {
    if (stack_.empty()) return &(root = std::move(v));
    nlohmann::json& top = *stack_.back();
    if (top.is_array()) return &top.emplace_back(std::move(v));
    // A repeated key overwrites the earlier value, so {"a":1,"a":2} ends as 2, as in the library's
    // parser.
    return &(top[key_] = std::move(v));
  }
  bool Put(nlohmann::json v) {
    Place(std::move(v));
    return true;
  }
  bool Open(nlohmann::json v) {
    stack_.push_back(Place(std::move(v)));
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }

  // Points into root. The pointers stay valid because a parent gains no new element until its open
  // child is popped, so an array cannot reallocate under it.
  std::vector<nlohmann::json*> stack_;
  std::string key_;
};

}  // namespace

// Outside bytes read as events must be accepted exactly when the library accepts them, and
// give the same document.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<Collector> ours(std::in_place);
  // The callback replaces the collector with an empty one, dropping what was gathered so far; ours
  // then holds the latest attempt.
  const bool accepted = lumora::engine::ReadJsonEvents(
      text, *ours, [&]() -> nlohmann::json_sax<nlohmann::json>& { return ours.emplace(); });
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  // Both flags equal means opposite verdicts. Roots are compared only after acceptance, since a
  // refused text may leave a partial tree.
  if (accepted == doc.is_discarded() || (accepted && ours->root != doc)) {
    std::fprintf(stderr, "event reader and library disagree\n");
    std::abort();
  }
  return 0;
}
