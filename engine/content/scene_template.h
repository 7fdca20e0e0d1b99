#pragma once

#include <memory>

#include "engine/content/scene_plan.h"
#include "engine/core/data_asset.h"

namespace lumora::engine {

class Scene;
class SceneObject;

// An authored object tree (a prefab), loaded from a template file into the asset database so
// components can refer to it by guid or address.
class SceneTemplate final : public DataAsset {
 public:
  void SetPlan(std::shared_ptr<const ScenePlan> plan) { plan_ = std::move(plan); }
  const ScenePlan* plan() const { return plan_.get(); }

 private:
  std::shared_ptr<const ScenePlan> plan_;
};

// A clone of the template under `parent` (null: a root of the world's active scene). Every
// reference inside the template points into the clone. Awake and OnEnable run for the clone's
// active objects before this returns, with every field already set.
SceneObject& Instantiate(const SceneTemplate& source, SceneObject* parent);
SceneObject& Instantiate(const SceneTemplate& source, Scene& scene);

}  // namespace lumora::engine
