/*
 * Builds a stylised head from ellipsoids and flat strips with baked vertex colours, and computes
 * landmark points to match. Expression::From reduces action unit weights to a few values, and
 * Mouth turns those into the lip lines. Features and Landmarks share Mouth, EyeCentre and BrowY,
 * so the points follow the drawn parts. OnFace gives the skull's depth at an x and y, which places
 * most parts on it. StaticHead, Shoulders and Backdrop take no expression, so a change of
 * expression leaves them valid.
 */
#include "platform/face/head_meshes.h"

#include <algorithm>
#include <cmath>

namespace lumora::platform::head {

using engine::Color;
using engine::FaceActionUnit;
using engine::MeshData;
using engine::Vector3;

namespace {

constexpr float kPi = 3.14159265f;
// The skull's radii; the face is its -z side.
constexpr Vector3 kSkull{0.42f, 0.52f, 0.44f};

const Color kSkin{0.96f, 0.76f, 0.62f, 1};
const Color kCheek{0.98f, 0.58f, 0.55f, 1};
const Color kHair{0.30f, 0.18f, 0.12f, 1};
const Color kLip{0.80f, 0.30f, 0.33f, 1};
const Color kMouthInside{0.36f, 0.08f, 0.11f, 1};
const Color kTeeth{0.98f, 0.97f, 0.93f, 1};
const Color kEyeWhite{0.99f, 0.99f, 0.99f, 1};
const Color kIris{0.22f, 0.42f, 0.62f, 1};
const Color kPupil{0.08f, 0.06f, 0.07f, 1};
const Color kShirt{0.16f, 0.58f, 0.60f, 1};

// Shading baked into the vertex colours (the head is drawn unlit, so the app's lights never
// change it): a soft key light from the upper left of the camera, and a little rim.
Color Shade(Color base, Vector3 normal) {
  const Vector3 light = Vector3{-0.45f, 0.55f, -0.70f}.Normalized();
  const float diffuse = std::max(0.0f, Vector3::Dot(normal, light));
  const float edge = 1.0f - std::abs(normal.z);
  const float rim = edge * edge * edge * 0.12f;
  // k runs from 0.58 facing away from the light to 1.06 facing it, hence the clamps below. A
  // normal of (0, 0, -1) gets about 0.92 and no rim, while one square to z gets the full 0.12.
  const float k = 0.58f + 0.48f * diffuse;
  return {std::min(1.0f, base.r * k + rim), std::min(1.0f, base.g * k + rim),
          std::min(1.0f, base.b * k + rim), 1};
}

void Append(MeshData& into, const MeshData& part) {
  // Taken before the insert, because the part's indices count from its own first vertex: after 100
  // vertices, its index 3 becomes 103. `part` must not be `into` itself, as a vector can't insert
  // its own range.
  const auto base = static_cast<std::uint32_t>(into.positions.size());
  into.positions.insert(into.positions.end(), part.positions.begin(), part.positions.end());
  into.normals.insert(into.normals.end(), part.normals.begin(), part.normals.end());
  into.colors.insert(into.colors.end(), part.colors.begin(), part.colors.end());
  for (std::uint32_t i : part.indices) into.indices.push_back(base + i);
}

void AddTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  m.indices.insert(m.indices.end(), {a, b, c});
}

// An ellipsoid, optionally tilted about z, shaded as one colour.
MeshData Ellipsoid(Vector3 centre, Vector3 radii, Color color, float tiltDegrees = 0,
                   int rings = 14, int segments = 20) {
  MeshData m;
  const float c = std::cos(tiltDegrees * kPi / 180), s = std::sin(tiltDegrees * kPi / 180);
  for (int r = 0; r <= rings; ++r) {
    const float theta = kPi * r / rings;  // from the top
    // The last column repeats the first at 2 pi, so each ring has segments + 1 vertices; the
    // defaults give 15 x 21 = 315.
    for (int k = 0; k <= segments; ++k) {
      const float phi = 2 * kPi * k / segments;
      const Vector3 unit{std::sin(theta) * std::cos(phi), std::cos(theta),
                         std::sin(theta) * std::sin(phi)};
      Vector3 p{unit.x * radii.x, unit.y * radii.y, unit.z * radii.z};
      // Dividing by the radii gives the true normal of a stretched sphere, so no radius may be
      // zero. Position and normal then take the same tilt, before the move to the centre.
      Vector3 n = Vector3{unit.x / radii.x, unit.y / radii.y, unit.z / radii.z}.Normalized();
      p = {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
      n = {n.x * c - n.y * s, n.x * s + n.y * c, n.z};
      m.positions.push_back(centre + p);
      m.normals.push_back(n);
      m.colors.push_back(Shade(color, n));
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int k = 0; k < segments; ++k) {
      const auto a = static_cast<std::uint32_t>(r * row + k), b = a + 1,
                 d = static_cast<std::uint32_t>((r + 1) * row + k), e = d + 1;
      // Wound so that (b - a) x (d - a) points outwards; LipBand and Backdrop wind theirs to point
      // to -z, the viewer's side. At the poles one triangle of each pair has no area.
      AddTriangle(m, a, b, d);
      AddTriangle(m, b, e, d);
    }
  }
  return m;
}

// A strip between two lines across the mouth, flat on the face, shaded from the front.
void LipBand(MeshData& m, const Mouth& mouth, float (Mouth::*top)(float) const,
             float (Mouth::*bottom)(float) const, Color topColor, Color bottomColor, float lift) {
  constexpr int kColumns = 24;
  // Indices start from here, so several bands can go into one mesh. The `top` line must lie above
  // `bottom`, or the strip faces away from the viewer.
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  for (int i = 0; i <= kColumns; ++i) {
    const float u = -1.0f + 2.0f * i / kColumns;
    const float x = mouth.X(u);
    for (const auto& [y, color] :
         {std::pair{(mouth.*top)(u), topColor}, std::pair{(mouth.*bottom)(u), bottomColor}}) {
      m.positions.push_back(OnFace(x, y, lift));
      m.normals.push_back({0, 0, -1});
      // Shaded with a slightly raised normal, not the stored one, and the same for every column,
      // so each edge of the band has one even colour.
      m.colors.push_back(Shade(color, Vector3{0.0f, 0.15f, -1.0f}.Normalized()));
    }
  }
  for (int i = 0; i < kColumns; ++i) {
    const std::uint32_t a = base + 2 * i, b = a + 1, c = a + 2, d = a + 3;
    AddTriangle(m, a, c, b);
    AddTriangle(m, c, d, b);
  }
}

// The features are remade whenever the expression changes, so their small parts stay light.
constexpr int kSmallRings = 8, kSmallSegments = 12;

// A half circle over -1 to 1: 1 in the middle, 0 at both ends. The max keeps rounding past the
// ends from giving the root a negative number.
float Bulge(float u) { return std::sqrt(std::max(0.0f, 1.0f - u * u)); }

// The negative lift sinks the centre 0.03 into the skull, so only the front of the eye shows.
Vector3 EyeCentre(float side) { return OnFace(side * 0.15f, 0.06f, -0.03f); }
float BrowY(const Expression& e) { return 0.19f + 0.05f * e.browUp; }

}  // namespace

// Weights are clamped, so the shapes built from them stay in proportion. The smile is the mean of
// both sides: left 1 and right 0 give an even 0.5.
Expression Expression::From(const std::array<float, engine::kFaceActionUnitCount>& units) {
  const auto at = [&](FaceActionUnit unit) {
    return std::clamp(units[static_cast<int>(unit)], 0.0f, 1.0f);
  };
  Expression e;
  e.jawOpen = at(FaceActionUnit::JawOpen);
  e.smile = 0.5f * (at(FaceActionUnit::MouthSmileLeft) + at(FaceActionUnit::MouthSmileRight));
  e.pucker = at(FaceActionUnit::MouthPucker);
  e.blinkLeft = at(FaceActionUnit::EyeBlinkLeft);
  e.blinkRight = at(FaceActionUnit::EyeBlinkRight);
  e.browUp = at(FaceActionUnit::BrowInnerUp);
  return e;
}

// Half the width is 0.13 at rest, 0.1755 at full smile and 0.0715 at full pucker. A full pucker
// without a smile also flattens the curve, since lift falls from 0.014 to 0, and parts the lips by
// a small `open` of 0.012.
Mouth::Mouth(const Expression& e)
    : halfWidth(0.13f * (1 + 0.35f * e.smile - 0.45f * e.pucker)),
      centreY(-0.22f - 0.02f * e.jawOpen),
      lift(0.014f + 0.04f * e.smile - 0.014f * e.pucker),
      open(0.16f * e.jawOpen + 0.012f * e.pucker),
      thickness(0.026f + 0.022f * e.pucker) {}

// The u * u term raises the corners above the middle, which makes the smile. The opening lifts the
// middle by only 12% of `open`, as the lower lip does most of the moving.
float Mouth::UpperInner(float u) const {
  return centreY + lift * u * u + 0.12f * open * (1 - u * u);
}
// Bulge is 0 at u = -1 and 1, so this meets UpperInner exactly at the corners. In the middle the
// gap is 1.12 * open + 0.25 * lift, or 0.0035 at rest.
float Mouth::LowerInner(float u) const {
  return centreY + lift * u * u - open * std::pow(Bulge(u), 1.6f) - 0.25f * lift * Bulge(u);
}
float Mouth::UpperOuter(float u) const {
  return UpperInner(u) + thickness * (0.25f + 0.75f * Bulge(u));
}
float Mouth::LowerOuter(float u) const {
  return LowerInner(u) - 1.25f * thickness * (0.2f + 0.8f * Bulge(u));
}

// Solves the skull's ellipsoid for z on the face side. Outside its outline there is no solution,
// so the floor of 0.02 holds z near -0.062. A positive lift moves the point straight towards the
// viewer, not along the normal.
Vector3 OnFace(float x, float y, float lift) {
  const float inside = 1 - (x / kSkull.x) * (x / kSkull.x) - (y / kSkull.y) * (y / kSkull.y);
  return {x, y, -kSkull.z * std::sqrt(std::max(0.02f, inside)) - lift};
}

MeshData StaticHead() {
  MeshData m;
  Append(m, Ellipsoid({0, 0, 0}, kSkull, kSkin, 0, 24, 32));
  // Larger than the skull at the top and sides but set back: its front is at z = -0.37 against the
  // skull's -0.44, so the face stays clear.
  Append(m, Ellipsoid({0, 0.13f, 0.07f}, {0.455f, 0.45f, 0.44f}, kHair, 0, 20, 32));
  // A fringe swept to one side.
  Append(m, Ellipsoid(OnFace(-0.10f, 0.33f, -0.03f), {0.22f, 0.085f, 0.1f}, kHair, -18));
  Append(m, Ellipsoid(OnFace(0.16f, 0.32f, -0.035f), {0.14f, 0.07f, 0.09f}, kHair, 22));
  for (float side : {-1.0f, 1.0f}) {
    Append(m, Ellipsoid({side * 0.415f, 0.0f, 0.02f}, {0.06f, 0.11f, 0.06f}, kSkin));
    // Sunk by 0.02 with a depth of 0.03, so a cheek stands out by only 0.01.
    Append(m, Ellipsoid(OnFace(side * 0.22f, -0.09f, -0.02f), {0.065f, 0.04f, 0.03f}, kCheek));
  }
  Append(m, Ellipsoid(OnFace(0, -0.06f, -0.01f), {0.045f, 0.06f, 0.05f}, kSkin));
  return m;
}

MeshData Features(const Expression& e) {
  MeshData m;
  for (float side : {-1.0f, 1.0f}) {
    // The face's own right is at negative x, here and in Landmarks.
    const float blink = side < 0 ? e.blinkRight : e.blinkLeft;
    // A shut eye keeps 8% of its height as a slit. Zero would also give Ellipsoid a zero radius to
    // divide by.
    const float open = std::max(0.08f, 1 - blink);
    const Vector3 eye = EyeCentre(side);
    Append(m, Ellipsoid(eye, {0.058f, 0.066f * open, 0.03f}, kEyeWhite, 0, kSmallRings,
                        kSmallSegments));
    // Each layer reaches a little further forward, or the one behind would hide it: white to
    // 0.030, iris 0.036, pupil 0.040, highlight 0.044. The highlight's x offset isn't mirrored, so
    // it falls on the same side of both eyes.
    Append(m, Ellipsoid(eye + Vector3{0, -0.004f, -0.022f}, {0.034f, 0.04f * open, 0.014f}, kIris,
                        0, kSmallRings, kSmallSegments));
    Append(m, Ellipsoid(eye + Vector3{0, -0.004f, -0.032f}, {0.017f, 0.02f * open, 0.008f}, kPupil,
                        0, kSmallRings, kSmallSegments));
    Append(m,
           Ellipsoid(eye + Vector3{0.012f, 0.016f * open, -0.04f}, {0.009f, 0.009f * open, 0.004f},
                     kEyeWhite, 0, kSmallRings, kSmallSegments));
    // The tilt is mirrored by side. At rest the outer ends hang by 6 degrees; fully raised they
    // point up by 4.
    Append(m, Ellipsoid(OnFace(side * 0.15f, BrowY(e), -0.005f), {0.07f, 0.016f, 0.02f}, kHair,
                        side * (-6.0f + 10.0f * e.browUp), kSmallRings, kSmallSegments));
  }
  const Mouth mouth(e);
  const float teethBottom = 0.35f;  // how far down the opening the upper teeth reach
  LipBand(m, mouth, &Mouth::UpperOuter, &Mouth::UpperInner, kLip, kLip, 0.012f);
  LipBand(m, mouth, &Mouth::LowerInner, &Mouth::LowerOuter, kLip, kLip, 0.012f);
  MeshData inside;
  // Lifts set the depth order: the inside at 0.008, the teeth at 0.01 and the lips at 0.012, so
  // each covers the one behind.
  LipBand(inside, mouth, &Mouth::UpperInner, &Mouth::LowerInner, kMouthInside, kMouthInside,
          0.008f);
  Append(m, inside);
  // At rest `open` is 0, so there are no teeth; the jaw alone passes this above a weight of
  // 0.0625.
  if (mouth.open > 0.01f) {
    Mouth teeth = mouth;
    teeth.halfWidth *= 0.8f;
    teeth.open *= teethBottom;
    LipBand(m, teeth, &Mouth::UpperInner, &Mouth::LowerInner, kTeeth, kTeeth, 0.01f);
  }
  // The chin hangs under the lower lip, flush with the face, and drops with the jaw.
  const Vector3 chinRadii{0.17f, 0.11f, 0.2f};
  // The chin's top touches the lower lip's edge: at rest that is -0.256, so the centre is at
  // -0.366. Adding the depth radius below puts its foremost point, not its centre, at chinFront.
  const float chinY = mouth.LowerOuter(0) - chinRadii.y;
  const Vector3 chinFront = OnFace(0, chinY, 0.002f);
  Append(m, Ellipsoid({0, chinY, chinFront.z + chinRadii.z}, chinRadii, kSkin));
  return m;
}

MeshData Shoulders() {
  MeshData m;
  // The neck spans y from -0.84 to -0.40, so it runs into both the skull, which ends at -0.52, and
  // the shirt, which starts at -0.76, leaving no gap.
  Append(m, Ellipsoid({0, -0.62f, 0.06f}, {0.15f, 0.22f, 0.15f}, kSkin));
  Append(m, Ellipsoid({0, -1.12f, 0.15f}, {0.78f, 0.36f, 0.35f}, kShirt, 0, 20, 28));
  return m;
}

MeshData Backdrop(float width, float height) {
  MeshData m;
  const Color top{0.99f, 0.90f, 0.78f, 1}, bottom{0.93f, 0.72f, 0.64f, 1};
  // Bit 0 of i picks the right side and bit 1 the top, so the corners are 0 and 1 below, 2 and 3
  // above. The two colours blend between them.
  for (int i = 0; i < 4; ++i) {
    const float x = (i & 1) ? width / 2 : -width / 2;
    const float y = (i & 2) ? height / 2 : -height / 2;
    m.positions.push_back({x, y, 0});
    m.normals.push_back({0, 0, -1});
    m.colors.push_back((i & 2) ? top : bottom);
  }
  AddTriangle(m, 0, 2, 1);
  AddTriangle(m, 1, 2, 3);
  return m;
}

// Fills indices 0 to 67, so the array needs at least 68 entries. Their order is fixed, as users of
// the points find each feature by its index.
std::array<Vector3, engine::kFaceLandmarkCount> Landmarks(const Expression& e) {
  std::array<Vector3, engine::kFaceLandmarkCount> p{};
  // Jaw line, from the face's right ear round the chin to the left.
  const float chinDrop = 0.11f * e.jawOpen;
  for (int i = 0; i <= 16; ++i) {
    const float a = kPi * (0.08f + 0.84f * i / 16.0f);
    const float x = -std::cos(a) * 0.37f;
    const float y = -0.02f - std::sin(a) * (0.44f + chinDrop) + 0.02f;
    // Depth is taken no lower than y = -0.5, then the real y is put back. With the jaw fully open
    // the chin point is at -0.55, below the skull, where OnFace would pull it back to its floor
    // depth.
    p[i] = OnFace(x, std::max(y, -0.5f), 0.0f);
    p[i].y = y;
  }
  // Brows: five points each.
  for (int i = 0; i < 5; ++i) {
    const float t = (i - 2) / 2.0f;
    p[17 + i] = OnFace(-0.15f + t * 0.065f, BrowY(e) + 0.01f * (1 - t * t));
    p[22 + i] = OnFace(0.15f + t * 0.065f, BrowY(e) + 0.01f * (1 - t * t));
  }
  // Nose: bridge 27-30, base 31-35.
  for (int i = 0; i < 4; ++i) p[27 + i] = OnFace(0, 0.08f - 0.045f * i, 0.02f * i);
  for (int i = 0; i < 5; ++i)
    p[31 + i] = OnFace((i - 2) * 0.02f, -0.09f + 0.006f * std::abs(i - 2));
  // Eyes: six points each, corner, two above, corner, two below.
  for (int side = 0; side < 2; ++side) {
    const float sign = side == 0 ? -1.0f : 1.0f;
    const float open = std::max(0.08f, 1 - (side == 0 ? e.blinkRight : e.blinkLeft));
    const Vector3 c = EyeCentre(sign);
    // The corner at negative x comes first, then the points run along the top and back underneath.
    // Heights shrink with the same `open` as the drawn eye.
    const float xs[6] = {-0.058f, -0.025f, 0.025f, 0.058f, 0.025f, -0.025f};
    const float ys[6] = {0, 0.055f, 0.055f, 0, -0.055f, -0.055f};
    for (int i = 0; i < 6; ++i) p[36 + side * 6 + i] = OnFace(c.x + xs[i], c.y + ys[i] * open);
  }
  // Lips: outer 48-59 and inner 60-67, each from the right corner along the top, then back
  // along the bottom.
  const Mouth mouth(e);
  const float outerTop[5] = {-0.66f, -0.33f, 0, 0.33f, 0.66f};
  p[48] = OnFace(mouth.X(-1), mouth.UpperOuter(-1));
  for (int i = 0; i < 5; ++i)
    p[49 + i] = OnFace(mouth.X(outerTop[i]), mouth.UpperOuter(outerTop[i]));
  p[54] = OnFace(mouth.X(1), mouth.UpperOuter(1));
  for (int i = 0; i < 5; ++i) {
    // Read backwards, so the points go on round from the corner at 54 towards 48.
    const float u = outerTop[4 - i];
    p[55 + i] = OnFace(mouth.X(u), mouth.LowerOuter(u));
  }
  const float inner[3] = {-0.5f, 0, 0.5f};
  // The inner corners are taken at 0.9, not 1, which keeps them inside the outer ones.
  p[60] = OnFace(mouth.X(-0.9f), mouth.UpperInner(-0.9f));
  for (int i = 0; i < 3; ++i) p[61 + i] = OnFace(mouth.X(inner[i]), mouth.UpperInner(inner[i]));
  p[64] = OnFace(mouth.X(0.9f), mouth.UpperInner(0.9f));
  for (int i = 0; i < 3; ++i) {
    const float u = inner[2 - i];
    p[65 + i] = OnFace(mouth.X(u), mouth.LowerInner(u));
  }
  return p;
}

}  // namespace lumora::platform::head
