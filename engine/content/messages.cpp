/*
 * Installs the handler that passes a text message to each live component of an object whose type
 * has a message form of the method.
 */
#include "engine/content/messages.h"

#include "engine/content/type_registry.h"
#include "engine/core/world.h"

namespace lumora::engine {

void EnableMessages(World& world, std::shared_ptr<const TypeRegistry> registry) {
  // The handler shares ownership of the registry, which therefore lives at least as long as the
  // handler does.
  world.SetMessageHandler([registry = std::move(registry)](
                              SceneObject& object, std::string_view method, std::string_view text) {
    // The handlers may change the object's components; call through a snapshot of live ones.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : object.components()) receivers.emplace_back(c.get());
    bool received = false;
    for (const auto& ref : receivers) {
      Component* c = ref.Get();
      // A receiver called earlier in this loop may have destroyed this one.
      if (!c || c->isDestroyPending()) continue;
      const TypeInfo* type = registry->FindFor(*c);
      const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
      if (!m || !m->message) continue;
      m->message(type->self(c), text);
      received = true;
    }
    return received;
  });
}

}  // namespace lumora::engine
