/*
 * A position is the orientation applied to a vector along +z, so the two results agree.
 */
#include "src/carousel/gps_location_helper.h"

namespace lumora {

engine::Quaternion GPSLocationHelper::GetLocalOrientation(float latitude, float longitude) {
  const engine::Quaternion lon = engine::Quaternion::AngleAxis(longitude, {0, -1, 0});
  const engine::Quaternion lat = engine::Quaternion::AngleAxis(latitude, {-1, 0, 0});
  // The right-hand factor acts first: latitude 90 takes +z to +y, which the longitude turn then
  // leaves in place.
  return lon * lat;
}

engine::Vector3 GPSLocationHelper::GetLocalGlobePosition(float latitude, float longitude,
                                                         float radius) {
  return GetLocalOrientation(latitude, longitude) * engine::Vector3{0, 0, radius};
}

}  // namespace lumora
