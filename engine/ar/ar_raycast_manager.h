#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/services/ar_service.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// Ray casts against the detected planes, inside their boundaries, in scene space: along a ray,
// or from a screen point through the session origin's camera. Hits come nearest first.
class ARRaycastManager : public Component {
 public:
  std::vector<ARRaycastHit> Raycast(const Ray& worldRay) const;
  std::vector<ARRaycastHit> Raycast(Vector2 screenPoint) const;

  static void Describe(TypeBuilder<ARRaycastManager>& t);
};

}  // namespace lumora::engine
