/*
 * Writes analytics reports as flat JSON text, one key after another, so the order of the Add calls
 * is the order of the keys in the output. Both builders start with the event and screen id, append
 * the attributes that are set, and go on to the fixed partner fields; a page report puts its
 * hostname and type after these.
 */
#include "src/tracking/tracking_payload.h"

#include <nlohmann/json.hpp>

namespace lumora {

namespace {

class PayloadWriter {
 public:
  void Add(const char* key, const std::string& value) {
    // Empty text means that no key has been written, so the first Add opens the object and later
    // ones put a comma before their key.
    text_ += text_.empty() ? "{" : ",";
    text_ += Quote(key);
    text_ += ':';
    text_ += Quote(value);
  }
  void AddIfSet(const char* key, const std::string& value) {
    if (!value.empty()) Add(key, value);
  }
  // Needs at least one Add before it, since the opening brace comes from there; both builders add
  // "event" first.
  std::string Finish() { return text_ + "}"; }

 private:
  // The JSON library adds the quotes and escapes; -1 selects compact output and false leaves
  // non-ASCII letters as UTF-8.
  static std::string Quote(const std::string& value) {
    // Bytes that are not UTF-8 become U+FFFD rather than failing the whole report.
    return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  std::string text_;
};

void AddAttributes(PayloadWriter& out, const PendingAttributes& a) {
  out.AddIfSet("lens_id", a.lensId);
  out.AddIfSet("lens_name", a.lensName);
  out.AddIfSet("link_tag", a.buttonTag);
  out.AddIfSet("source", a.galleryURL);
  out.AddIfSet("component_type", a.componentType);
  out.AddIfSet("camera_effect", a.cameraEffect);
  out.AddIfSet("challenge_duration", a.challengeDuration);
  out.AddIfSet("reward_duration", a.rewardDuration);
  out.AddIfSet("screen_duration", a.screenDuration);
  out.AddIfSet("timestamp", a.timestamp);
  out.AddIfSet("non_interaction", a.nonInteraction);
}

void AddPartner(PayloadWriter& out) {
  out.Add("platform", "android");
  out.Add("implementation_provider", "Trevik");
  out.Add("partner_name", "Norvane");
}

}  // namespace

std::string BuildEventPayload(const std::string& eventId, const std::string& screenId,
                              const PendingAttributes& attributes) {
  PayloadWriter out;
  out.Add("event", eventId);
  out.Add("screen_id", screenId);
  AddAttributes(out, attributes);
  AddPartner(out);
  return out.Finish();
}

std::string BuildPagePayload(const std::string& pageId, const PendingAttributes& attributes,
                             const std::string& pageHostname) {
  PayloadWriter out;
  out.Add("event", "Screen");
  out.Add("screen_id", pageId);
  AddAttributes(out, attributes);
  AddPartner(out);
  // Add rather than AddIfSet: an empty hostname still appears in the report, as an empty string.
  out.Add("page_hostname", pageHostname);
  out.Add("page_type", "norvane_page");
  return out.Finish();
}

}  // namespace lumora
