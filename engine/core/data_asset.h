#pragma once

#include <string>

#include "engine/core/object.h"

namespace lumora::engine {

class AssetDatabase;
class Log;
class World;

// A shared, scene-independent object (tunables, state machines, descriptions). It lives in
// the world's asset database; loading it runs OnEnable, unloading runs OnDisable first.
class DataAsset : public Object {
 public:
  DataAsset() = default;
  ~DataAsset() override = default;

  World& world() const { return *world_; }
  Log& log() const;
  const std::string& guid() const { return guid_; }
  const std::string& address() const { return address_; }
  bool isLoaded() const { return loaded_; }

  virtual void OnEnable() {}
  virtual void OnDisable() {}

 private:
  friend class AssetDatabase;
  World* world_ = nullptr;
  std::string guid_;
  std::string address_;
  bool loaded_ = false;
};

}  // namespace lumora::engine
