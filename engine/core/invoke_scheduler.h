#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumora::engine {

class Component;
class World;

// Named delayed and repeating calls of components, on scaled time.
class InvokeScheduler {
 public:
  explicit InvokeScheduler(World& world) : world_(world) {}

  void Add(Component* owner, std::string name, std::function<void()> call, double delay,
           double repeat);
  void Cancel(const Component* owner);
  void Cancel(const Component* owner, const std::string& name);
  bool IsPending(const Component* owner, const std::string* name) const;
  // Runs every call that is due; a repeating call runs at most once per pass.
  void RunDue();

 private:
  struct Entry {
    Component* owner;
    std::string name;
    std::function<void()> call;
    double due;
    double repeat;  // <= 0: once
    bool cancelled = false;
  };
  World& world_;
  std::vector<Entry> entries_;
  bool running_ = false;
};

}  // namespace lumora::engine
