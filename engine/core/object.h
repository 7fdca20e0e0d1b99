#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace lumora::engine {

// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct Liveness {
  bool alive = true;
};

// Base of everything that can be referenced and destroyed: scene objects, components,
// scenes and data assets.
class Object {
 public:
  Object();
  explicit Object(std::string name);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // False once the object has been destroyed (the memory may still be held by its owner
  // until the end of the frame, but nothing should use it).
  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<Liveness>& liveness() const { return life_; }
  std::uint64_t instanceId() const { return id_; }

 protected:
  void MarkDead() { life_->alive = false; }

 private:
  std::string name_;
  std::shared_ptr<Liveness> life_;
  std::uint64_t id_;
};

}  // namespace lumora::engine
