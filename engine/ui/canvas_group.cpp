/*
 * Works out how the canvas groups on an object and its ancestors affect it, with one upward walk,
 * ForGroups, shared by the three queries. Nothing is cached, so a changed field counts at the next
 * query; where no enabled group is found, the answers are 1 and true.
 */
#include "engine/ui/canvas_group.h"

#include "engine/content/type_builder.h"

#include "engine/core/scene_object.h"

namespace lumora::engine {

namespace {
// Visits the effective groups from `object` up, stopping after one that ignores its parents
// or when `visit` returns false.
template <class F>
void ForGroups(const SceneObject& object, F&& visit) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      // Skipped ahead of the ignoreParentGroups test, so a disabled group does not cut the walk
      // short either.
      if (!g->enabled()) continue;
      if (!visit(*g) || g->ignoreParentGroups) return;
    }
  }
}
}  // namespace

float CanvasGroup::AlphaAt(const SceneObject& object) {
  float a = 1.0f;
  ForGroups(object, [&](const CanvasGroup& g) {
    // Nested groups of 0.5 and 0.4 give 0.2.
    a *= g.alpha;
    return true;
  });
  return a;
}

bool CanvasGroup::RaycastsReach(const SceneObject& object) {
  bool reach = true;
  // The assignment is also the visitor's result, so the first group that says false ends the walk
  // and leaves false as the answer.
  ForGroups(object, [&](const CanvasGroup& g) { return reach = g.blocksRaycasts; });
  return reach;
}

bool CanvasGroup::InteractionAllowed(const SceneObject& object) {
  bool allowed = true;
  ForGroups(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
  return allowed;
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
  t.field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace lumora::engine
