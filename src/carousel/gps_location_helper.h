#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace lumora {

// Latitude and longitude (degrees) on a sphere in its local frame: y up, +z is latitude 0 /
// longitude 0, positive latitude goes up and positive longitude towards -x.
struct GPSLocationHelper {
  // The point `radius` from the centre: (-r cos(lat) sin(lon), r sin(lat), r cos(lat) cos(lon)).
  static engine::Vector3 GetLocalGlobePosition(float latitude, float longitude, float radius);
  // Turns +z onto that point: first tilted by latitude, then turned by longitude.
  static engine::Quaternion GetLocalOrientation(float latitude, float longitude);
};

}  // namespace lumora
