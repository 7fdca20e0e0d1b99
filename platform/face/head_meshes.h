#pragma once

#include <array>

#include "engine/math/color.h"
#include "engine/render/mesh_data.h"
#include "engine/services/face_tracking.h"

namespace lumora::platform {

// The simulated head's shape, in head space: metres, the head's centre at the origin, the
// face looking down -z (towards the camera), y up.
namespace head {

// The expression the face shows, from the tracker's weights.
struct Expression {
  float jawOpen = 0, smile = 0, pucker = 0, blinkLeft = 0, blinkRight = 0, browUp = 0;
  static Expression From(const std::array<float, engine::kFaceActionUnitCount>& units);
};

// The inner and outer lip lines across the mouth, u from -1 (the face's right) to 1.
struct Mouth {
  float halfWidth, centreY, lift, open, thickness;
  explicit Mouth(const Expression& e);
  float X(float u) const { return u * halfWidth; }
  float UpperInner(float u) const;
  float LowerInner(float u) const;
  float UpperOuter(float u) const;
  float LowerOuter(float u) const;
};

// A point on the front of the skull at (x, y), just outside it.
engine::Vector3 OnFace(float x, float y, float lift = 0.004f);

// What never moves with the expression: skull, hair, ears, nose, cheeks.
engine::MeshData StaticHead();
// Brows, eyes, mouth and chin as the expression puts them.
engine::MeshData Features(const Expression& e);
// Neck and shoulders, which do not turn with the head.
engine::MeshData Shoulders();
// A soft wall behind the person, `width` by `height`, facing the camera.
engine::MeshData Backdrop(float width, float height);

// The 68 landmarks in head space, matching what Features draws.
std::array<engine::Vector3, engine::kFaceLandmarkCount> Landmarks(const Expression& e);

}  // namespace head
}  // namespace lumora::platform
