#pragma once

#include <memory>

namespace lumora::engine {

class TypeRegistry;
class World;

// Lets World::SendMessage reach the registered methods (no argument, or one string) of the
// components of the named object.
void EnableMessages(World& world, std::shared_ptr<const TypeRegistry> registry);

}  // namespace lumora::engine
