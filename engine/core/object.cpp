/*
 * Gives each object an id from one process-wide atomic counter and a shared liveness flag that its
 * destructor clears.
 */
#include "engine/core/object.h"

#include <atomic>

namespace lumora::engine {

namespace {
std::atomic<std::uint64_t> nextInstanceId{1};
}

Object::Object() : Object(std::string{}) {}

Object::Object(std::string name)
    : name_(std::move(name)), life_(std::make_shared<Liveness>()), id_(nextInstanceId++) {}

Object::~Object() { life_->alive = false; }

}  // namespace lumora::engine
