/*
 * Carries messages between the module and the host app. Outgoing calls look up the host's bridge
 * class and then either call a named method on its instance or pass one JSON string to a static
 * method. Incoming JSON is checked step by step, and its action selects the world event to raise.
 * The bridge keeps no message state of its own, so listeners must be attached before a message
 * arrives.
 */
#include "src/app/native_bridge.h"

#include "engine/content/type_builder.h"
#include "engine/core/services.h"
#include "engine/json/json_fields.h"
#include "engine/json/json_node.h"
#include "engine/services/application.h"
#include "engine/services/host.h"

namespace lumora {

namespace {

// Limit in bytes for host text quoted in the log: a message of 200 is logged whole, one of 250 as
// its first 200 followed by "...".
constexpr std::size_t kQuotedMessageLimit = 200;

std::string Quote(const std::string& message) {
  if (message.size() <= kQuotedMessageLimit) return message;
  return message.substr(0, kQuotedMessageLimit) + "...";
}

// Null stays nullopt; anything but a string is refused.
bool ReadOptionalString(const engine::JsonNode& node, std::optional<std::string>& out) {
  // Returns true with out untouched, so callers pass in an empty optional. After a refusal out is
  // empty too, which lets the start branch go on with the value as absent.
  if (node.IsNull()) return true;
  out = node.String();
  return out.has_value();
}

}  // namespace

// The host delivers its messages by this name, so the string has to stay in step with the host
// side.
void NativeBridge::Describe(engine::TypeBuilder<NativeBridge>& t) {
  t.method("OnNativeMessage", &NativeBridge::OnNativeMessage)
      .method("ClosePlexa", &NativeBridge::ClosePlexa);
}

void NativeBridge::OnPlexaReady() { CallInstance("OnPlexaReady", {}); }

void NativeBridge::OnPlexaInit() { CallInstance("OnPlexaInit", {}); }

// Arguments are positional: the host method must take the name first and the data second, both as
// strings.
void NativeBridge::OnTrackingEvent(const std::string& eventName, const std::string& data) {
  CallInstance("OnTrackingEvent", {eventName, data});
}

void NativeBridge::OnTrackingPage(const std::string& pageName, const std::string& data) {
  CallInstance("OnTrackingPage", {pageName, data});
}

// The class handle, and the instance read from it, are released when they go out of scope,
// whether or not the call succeeded.
void NativeBridge::CallInstance(const char* method, const std::vector<std::string>& args) {
  engine::Host* host = engine::GetService<engine::Host>(world());
  if (!host) {
    log().Exception(std::string("[NativeBridge] ") + method + ": there is no host");
    return;
  }
  // Each stage that fails logs the method name with that stage's error and ends the call, so a
  // later stage never works on an empty handle.
  auto bridge = host->FindClass(ANDROIDS_PLEXA_BRIDGE);
  if (!bridge.handle) {
    log().Exception(std::string("[NativeBridge] ") + method + ": " + bridge.error);
    return;
  }
  // These methods belong to the object held in the class's static "instance", unlike
  // CallAndroidMethod, which needs the class alone.
  auto instance = bridge.handle->GetStaticObject("instance");
  if (!instance.handle) {
    log().Exception(std::string("[NativeBridge] ") + method + ": " + instance.error);
    return;
  }
  const engine::HostStatus status = instance.handle->Call(method, args);
  if (!status.ok()) log().Exception(std::string("[NativeBridge] ") + method + ": " + status.error);
}

// Sends the text as it is, as the single argument of the static method; the caller is responsible
// for it being the JSON the host expects.
void NativeBridge::CallAndroidMethod(const std::string& jsonString) {
  engine::Host* host = engine::GetService<engine::Host>(world());
  if (!host) {
    log().Exception(std::string("[NativeBridge] ") + ANDROIDS_METHOD + ": there is no host");
    return;
  }
  auto bridge = host->FindClass(ANDROIDS_PLEXA_BRIDGE);
  if (!bridge.handle) {
    log().Exception(std::string("[NativeBridge] ") + ANDROIDS_METHOD + ": " + bridge.error);
    return;
  }
  const engine::HostStatus status = bridge.handle->CallStatic(ANDROIDS_METHOD, {jsonString});
  if (!status.ok()) {
    log().Exception(std::string("[NativeBridge] ") + ANDROIDS_METHOD + ": " + status.error);
  }
}

// The field names come from NativeMessage::JsonFields. Action "share" with arguments "a" and "b"
// becomes an object with "action" set to "share" and "data" holding the array of "a" and "b", in
// that order.
void NativeBridge::SendMessageToNative(const std::string& action,
                                       const std::vector<std::string>& arguments) {
  CallAndroidMethod(engine::ToJson(NativeMessage(action, arguments)));
}

void NativeBridge::ClosePlexa() {
  if (auto* app = engine::GetService<engine::Application>(world())) {
    app->Quit();
  } else {
    log().Warning("[NativeBridge] ClosePlexa: there is no application to quit");
  }
}

// Returns void so that OnNativeMessage can log and leave in one return statement.
void NativeBridge::Ignore(const std::string& why, const std::string& message) {
  log().Warning("[NativeBridge] ignored a host message (" + why + "): " + Quote(message));
}

void NativeBridge::OnNativeMessage(const std::string& jsonString) {
  // The checks go from the outside in: valid JSON, then an object, then a string action. No event
  // is raised until all three hold.
  const auto doc = engine::JsonDocument::Parse(jsonString);
  if (!doc.ok()) return Ignore("not JSON", jsonString);
  const engine::JsonNode root = doc.root();
  if (!root.IsObject()) return Ignore("not a JSON object", jsonString);
  const auto action = root[ACTION_PARAM].String();
  if (!action) return Ignore("no \"action\" string", jsonString);

  Events& events = StaticEvents(world());
  if (*action == INIT_METHOD) {
    events.OnInitMethodCalled.Raise();
  } else if (*action == START_METHOD) {
    // The start message is the only thing the start-up waits for: a field of the wrong type
    // counts as absent (the default language, no deep link) instead of leaving the module
    // waiting for ever.
    std::optional<std::string> language, contentId;
    // Gathers the names of both bad fields so that one warning covers them: two numbers give
    // "language" and "contentId" joined by "and". The event is raised either way, with nullopt for
    // a bad field.
    std::string wrong;
    if (!ReadOptionalString(root[LANGAUGE_PARAM], language)) wrong = "\"language\"";
    if (!ReadOptionalString(root[CONTENT_ID_PARAM], contentId)) {
      wrong += (wrong.empty() ? "" : " and ") + std::string("\"contentId\"");
    }
    if (!wrong.empty()) {
      log().Warning("[NativeBridge] start message with " + wrong +
                    " not a string: starting without it: " + Quote(jsonString));
    }
    events.OnStartMethodCalled.Raise(language, contentId);
  } else if (*action == OPEN_CONTENT_METHOD) {
    // Here a contentId of the wrong type drops the whole message, unlike in the start branch. A
    // missing or null one still raises the event, with nullopt.
    std::optional<std::string> contentId;
    if (!ReadOptionalString(root[CONTENT_ID_PARAM], contentId)) {
      return Ignore("\"contentId\" is not a string", jsonString);
    }
    events.OnOpenContentMethodCalled.Raise(contentId);
  } else if (*action == ON_PLEXA_CLOSED_EVENT) {
    events.OnPlexaClosedEventCalled.Raise();
  } else {
    Ignore("unknown action", jsonString);
  }
}

}  // namespace lumora
