#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/world.h"
#include "src/framework/singleton.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The module's message to the host: what it asks for and its arguments, in order.
struct NativeMessage {
  std::string action;
  std::vector<std::string> data;

  NativeMessage() = default;
  NativeMessage(std::string action, std::vector<std::string> data)
      : action(std::move(action)), data(std::move(data)) {}

  template <class Self, class Fields>
  static void JsonFields(Self& self, Fields& f) {
    f("action", self.action);
    f("data", self.data);
  }
};

// The one place that talks to the host app: its calls announce start-up, carry analytics and
// requests to the host; the host's JSON messages come in through OnNativeMessage (delivered
// by name to the bridge's object) and go out as the world's bridge events. A host call that
// fails is logged as an exception and the caller carries on.
class NativeBridge : public Singleton<NativeBridge> {
 public:
  static constexpr const char* ANDROIDS_PLEXA_BRIDGE = "com.company.product.OverridePlexaActivity";
  static constexpr const char* ANDROIDS_METHOD = "onPlexaMessage";
  static constexpr const char* INIT_METHOD = "init";
  static constexpr const char* START_METHOD = "start";
  static constexpr const char* OPEN_CONTENT_METHOD = "openContent";
  static constexpr const char* ON_PLEXA_CLOSED_EVENT = "onPlexaClosed";
  static constexpr const char* ACTION_PARAM = "action";
  static constexpr const char* CONTENT_ID_PARAM = "contentId";
  static constexpr const char* LANGAUGE_PARAM = "language";

  // Shared by all code of a world. A key missing from the message (or JSON null) arrives as
  // nullopt.
  struct Events {
    engine::Event<> OnInitMethodCalled;
    engine::Event<std::optional<std::string> /*countryCode*/,
                  std::optional<std::string> /*contentID*/>
        OnStartMethodCalled;
    engine::Event<std::optional<std::string> /*contentID*/> OnOpenContentMethodCalled;
    engine::Event<> OnPlexaClosedEventCalled;
  };
  static Events& StaticEvents(engine::World& world) { return world.Global<Events>(); }

  void Init() {}
  bool HasParentApp() const { return false; }

  void OnPlexaReady();
  void OnPlexaInit();
  void OnTrackingEvent(const std::string& eventName, const std::string& data);
  void OnTrackingPage(const std::string& pageName, const std::string& data);
  void CallAndroidMethod(const std::string& jsonString);
  void SendMessageToNative(const std::string& action, const std::vector<std::string>& arguments);
  // Asks the application to quit; no host call.
  void ClosePlexa();

  // A message from the host. Text that is not a JSON object, or whose "action", "language"
  // or "contentId" is not a string, is ignored with one warning; so is an unknown action.
  void OnNativeMessage(const std::string& jsonString);

  static void Describe(engine::TypeBuilder<NativeBridge>& t);

 private:
  void CallInstance(const char* method, const std::vector<std::string>& args);
  void Ignore(const std::string& why, const std::string& message);
};

}  // namespace lumora
