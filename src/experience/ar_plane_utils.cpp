#include "src/experience/ar_plane_utils.h"

#include "engine/services/ar_service.h"

namespace lumora {

// The AR platform's ray casts test boundaries with the same count, so both agree on "inside".
int ARPlaneUtils::WindingNumber(engine::Vector2 point,
                                const std::vector<engine::Vector2>& boundary) {
  return engine::PolygonWindingNumber(point, boundary);
}

}  // namespace lumora
