#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace lumora::engine {

class SceneObject;
class World;

// A loaded scene: an ordered list of root objects. Scenes are created by the world (built in
// code or loaded by path); the persistent scene holds the objects that survive scene loads.
class Scene final : public Object {
 public:
  Scene(World& world, std::string name, std::string path, int handle, bool persistent);
  ~Scene() override;

  World& world() const { return *world_; }
  const std::string& path() const { return path_; }
  int handle() const { return handle_; }
  bool isPersistent() const { return persistent_; }
  // True from activation until the scene is removed.
  bool isLoaded() const { return loaded_; }
  bool isUnloading() const { return unloading_; }

  std::size_t rootCount() const { return roots_.size(); }
  SceneObject* GetRoot(std::size_t index) const;
  std::vector<SceneObject*> GetRootObjects() const;

  // A new active object at the end of the roots, or of `parent`'s children (which must be in
  // this scene). In a scene that is still being built, hooks wait for its activation.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);

 private:
  friend class World;
  friend class SceneObject;

  World* world_;
  std::string path_;
  int handle_;
  bool persistent_;
  bool loaded_ = false;
  bool unloading_ = false;
  bool removing_ = false;  // its objects are being destroyed: what stays in it dies
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace lumora::engine
