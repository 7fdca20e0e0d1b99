/*
 * Draws a made-up room, seen from a given camera pose, into a bitmap by casting one ray per pixel.
 * The room is a list of flat rectangles built from the layout's dimensions. Each ray keeps the
 * nearest rectangle it crosses, the rectangle's look picks a colour function, and one lamp plus a
 * constant ambient part shades the result. Colours depend only on the hit point and fixed seeds,
 * so a spot keeps its pattern as the camera moves.
 */
#include "platform/ar/room_image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ar/room_layout.h"

namespace lumora::platform {

using engine::Vector3;

namespace {

enum class Look { Floor, Wall, Ceiling, TableTop, TableSide, Leg, Frame, Picture, Door };

// A rectangle: centre, its two in-plane axes (unit) with half sizes, and how it looks.
struct Quad {
  // u and v must be perpendicular unit vectors: the hit test compares plain dot products with the
  // half sizes, and the normal is their cross product.
  Vector3 center, u, v;
  float halfU, halfV;
  Look look;
};

struct Surface {
  Quad quad;
  Vector3 normal;
};

// Eases from 0 at edge0 to 1 at edge1 and is flat at both ends; halfway gives 0.25 * (3 - 1) =
// 0.5. The edges must differ, since their difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A repeatable value from 0 to 1 for an integer. The arithmetic is unsigned, so negative inputs
// and overflowing products simply wrap.
float Hash(int n) {
  unsigned h = static_cast<unsigned>(n) * 2654435761u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return static_cast<float>(h & 0xffff) / 65535.0f;
}

Vector3 Mix(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

std::vector<Quad> BuildRoom() {
  using namespace room;
  const Vector3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
  const float midX = (kMinX + kMaxX) / 2, midZ = (kMinZ + kMaxZ) / 2;
  const float halfX = (kMaxX - kMinX) / 2, halfZ = (kMaxZ - kMinZ) / 2, halfY = kHeight / 2;
  // The order of the two axes sets the sign of the normal, which the renderer turns towards the
  // camera anyway. The frame, picture and door stand a few millimetres in front of their walls, so
  // the nearest hit picks them over the wall.
  std::vector<Quad> q = {
      {{midX, 0, midZ}, X, Z, halfX, halfZ, Look::Floor},
      {{midX, kHeight, midZ}, Z, X, halfZ, halfX, Look::Ceiling},
      {{midX, halfY, kMaxZ}, X, Y, halfX, halfY, Look::Wall},
      {{midX, halfY, kMinZ}, Y, X, halfY, halfX, Look::Wall},
      {{kMinX, halfY, midZ}, Z, Y, halfZ, halfY, Look::Wall},
      {{kMaxX, halfY, midZ}, Y, Z, halfY, halfZ, Look::Wall},
      // A framed picture on the front wall and a door in the right one.
      {{-0.7f, 1.45f, kMaxZ - 0.004f}, X, Y, 0.47f, 0.34f, Look::Frame},
      {{-0.7f, 1.45f, kMaxZ - 0.008f}, X, Y, 0.42f, 0.29f, Look::Picture},
      {{kMaxX - 0.004f, 1.0f, 0.2f}, Y, Z, 1.0f, 0.45f, Look::Door},
  };
  // The table: its top, four edges and four legs.
  const Vector3 top = kTableTop;
  // The edge strips are centred half a thickness below the top, so they reach from its surface
  // down to the full thickness.
  const float t = kTableThickness / 2;
  q.push_back({top, X, Z, kTableHalf.x, kTableHalf.y, Look::TableTop});
  q.push_back({top + Vector3{0, -t, -kTableHalf.y}, X, Y, kTableHalf.x, t, Look::TableSide});
  q.push_back({top + Vector3{0, -t, kTableHalf.y}, X, Y, kTableHalf.x, t, Look::TableSide});
  q.push_back({top + Vector3{-kTableHalf.x, -t, 0}, Z, Y, kTableHalf.y, t, Look::TableSide});
  q.push_back({top + Vector3{kTableHalf.x, -t, 0}, Z, Y, kTableHalf.y, t, Look::TableSide});
  // Legs stand on y = 0, so half their height is also the height of their centre.
  const float legHalfHeight = (top.y - kTableThickness) / 2;
  for (float sx : {-1.0f, 1.0f}) {
    for (float sz : {-1.0f, 1.0f}) {
      const Vector3 c{top.x + sx * (kTableHalf.x - 0.06f), legHalfHeight,
                      top.z + sz * (kTableHalf.y - 0.06f)};
      q.push_back({c + Vector3{0, 0, -kLegHalf}, X, Y, kLegHalf, legHalfHeight, Look::Leg});
      q.push_back({c + Vector3{0, 0, kLegHalf}, X, Y, kLegHalf, legHalfHeight, Look::Leg});
      q.push_back({c + Vector3{-kLegHalf, 0, 0}, Z, Y, kLegHalf, legHalfHeight, Look::Leg});
      q.push_back({c + Vector3{kLegHalf, 0, 0}, Z, Y, kLegHalf, legHalfHeight, Look::Leg});
    }
  }
  return q;
}

std::vector<Surface> BuildSurfaces() {
  std::vector<Surface> out;
  for (const Quad& q : BuildRoom()) out.push_back({q, Vector3::Cross(q.u, q.v).Normalized()});
  return out;
}

// The seed picks the shade between dark and light and also shifts the grain. The two sines
// together change the brightness by at most 8 percent.
Vector3 Wood(float along, float across, int seed, Vector3 dark, Vector3 light) {
  const float h = Hash(seed);
  const Vector3 base = Mix(dark, light, h);
  const float grain = 0.05f * std::sin(along * 38 + h * 11 + std::sin(across * 23) * 1.7f) +
                      0.03f * std::sin(along * 91 + across * 7);
  return base * (1 + grain);
}

Vector3 FloorColor(Vector3 p) {
  using namespace room;
  constexpr float kPlank = 0.16f, kLength = 1.3f;
  const float u = (p.x - kMinX) / kPlank;
  const int plank = static_cast<int>(std::floor(u));
  // Each plank is shifted by its own hash, up to one piece length, so the joints do not line up
  // across the floor.
  const float along = p.z + Hash(plank * 7 + 3) * kLength;
  const int piece = static_cast<int>(std::floor(along / kLength));
  Vector3 c = Wood(along, p.x, plank * 131 + piece, {0.42f, 0.27f, 0.16f}, {0.62f, 0.43f, 0.27f});
  const float acrossSeam = u - std::floor(u);
  const float alongSeam = along / kLength - std::floor(along / kLength);
  // Seams are fractions of a plank and of a piece: 0.035 * 0.16 is about 6 mm across, 0.006 * 1.3
  // about 8 mm along.
  if (acrossSeam < 0.035f || alongSeam < 0.006f) c = c * 0.62f;
  // Darker where the floor meets the walls and under the table.
  const float edge = std::min({p.x - kMinX, kMaxX - p.x, p.z - kMinZ, kMaxZ - p.z});
  // The distance outside the table's outline, zero beneath it. The floor is therefore dimmed to
  // 0.55 under the table and is free of its shadow 0.3 away.
  const float dx = std::max(std::fabs(p.x - kTableTop.x) - kTableHalf.x, 0.0f);
  const float dz = std::max(std::fabs(p.z - kTableTop.z) - kTableHalf.y, 0.0f);
  const float shadow = 0.55f + 0.45f * Smooth(0, 0.3f, std::sqrt(dx * dx + dz * dz));
  return c * (0.72f + 0.28f * Smooth(0, 0.45f, edge)) * shadow;
}

Vector3 WallColor(Vector3 p) {
  using namespace room;
  if (p.y < 0.09f) return {0.9f, 0.88f, 0.84f};  // skirting board
  const Vector3 paint{0.78f, 0.71f, 0.6f};
  // Corners, the floor line and the ceiling line catch less light.
  const bool endWall = std::fabs(p.z - kMinZ) < 0.01f || std::fabs(p.z - kMaxZ) < 0.01f;
  // An end wall has a constant z, so its corners are found along x, and a side wall's along z.
  // Measuring along the constant axis would give about zero and darken the whole wall.
  const float toCorner =
      endWall ? std::min(p.x - kMinX, kMaxX - p.x) : std::min(p.z - kMinZ, kMaxZ - p.z);
  const float edge = std::min({toCorner, kHeight - p.y, p.y});
  return paint * (0.8f + 0.2f * Smooth(0, 0.35f, edge));
}

Vector3 PictureColor(const Quad& q, Vector3 p) {
  const float s = Vector3::Dot(p - q.center, q.u) / q.halfU;  // -1..1 across
  const float t = Vector3::Dot(p - q.center, q.v) / q.halfV;  // -1..1 up
  Vector3 c = Mix({0.93f, 0.55f, 0.3f}, {0.25f, 0.45f, 0.72f}, Smooth(-0.6f, 0.7f, t));
  const float sun = std::hypot(s + 0.35f, t - 0.1f);
  // Sun colour within 0.18 of its centre, sky beyond 0.22, and a soft rim between.
  c = Mix({0.98f, 0.85f, 0.45f}, c, Smooth(0.18f, 0.22f, sun));
  const float hills = -0.45f + 0.18f * std::sin(s * 3.2f + 0.6f);
  if (t < hills) c = {0.22f, 0.38f, 0.3f};
  return c;
}

Vector3 DoorColor(const Quad& q, Vector3 p) {
  // The door's quad has u up and v across, the other way round from the picture's.
  const float s = Vector3::Dot(p - q.center, q.v);  // across, metres
  const float t = Vector3::Dot(p - q.center, q.u);  // up
  Vector3 c{0.56f, 0.4f, 0.27f};
  // The casing runs along the sides and the top only; the bottom edge meets the floor without one.
  if (std::fabs(s) > q.halfV - 0.05f || t > q.halfU - 0.05f) c = {0.9f, 0.88f, 0.84f};  // casing
  // Heights are from the door's centre: the upper panel spans 0.07 to 0.83, the lower -0.82 to
  // -0.18.
  const bool panel = std::fabs(s) < q.halfV - 0.14f &&
                     (std::fabs(t - 0.45f) < 0.38f || std::fabs(t + 0.5f) < 0.32f);
  if (panel) c = c * 0.88f;
  if (std::hypot(s + q.halfV - 0.14f, t + 0.05f) < 0.03f) c = {0.82f, 0.74f, 0.45f};  // handle
  return c;
}

Vector3 Albedo(const Quad& q, Vector3 p) {
  switch (q.look) {
    case Look::Floor:
      return FloorColor(p);
    case Look::Wall:
      return WallColor(p);
    case Look::Ceiling:
      return {0.92f, 0.91f, 0.88f};
    case Look::TableTop:
      return Wood(p.x * 1.3f, p.z, 5, {0.66f, 0.5f, 0.33f}, {0.74f, 0.57f, 0.38f});
    case Look::TableSide:
      return {0.5f, 0.36f, 0.23f};
    case Look::Leg:
      return {0.32f, 0.23f, 0.16f};
    case Look::Frame:
      return {0.18f, 0.13f, 0.1f};
    case Look::Picture:
      return PictureColor(q, p);
    case Look::Door:
      return DoorColor(q, p);
  }
  return {};
}

engine::Rgba8 ToPixel(Vector3 c) {
  auto channel = [](float v) {
    // Light can exceed 1, so the clamp comes first; without it a bright channel would wrap round
    // to a dark one.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  return {channel(c.x), channel(c.y), channel(c.z), 255};
}

}  // namespace

void RenderRoomImage(const engine::Pose& camera, engine::Bitmap& out) {
  // Built on the first call and reused by every later one.
  static const std::vector<Surface> kRoom = BuildSurfaces();
  constexpr int kWidth = 216, kHeight = 384;
  constexpr float kTanHalfHeight = 0.5774f;  // 60 degrees tall
  // Scaling by width over height keeps pixels square.
  constexpr float kTanHalfWidth = kTanHalfHeight * kWidth / kHeight;
  if (out.width() != kWidth || out.height() != kHeight) out = engine::Bitmap(kWidth, kHeight);
  const Vector3 right = camera.rotation * Vector3::Right();
  const Vector3 up = camera.rotation * Vector3::Up();
  const Vector3 forward = camera.rotation * Vector3::Forward();
  for (int y = 0; y < kHeight; ++y) {
    // Adding 0.5 aims at the pixel's centre. The sign is flipped because row 0 is the top of the
    // picture: it gives 1 - 1 / 384, about 0.997 of the half height.
    const float sy = (1 - 2 * (y + 0.5f) / kHeight) * kTanHalfHeight;
    for (int x = 0; x < kWidth; ++x) {
      const float sx = (2 * (x + 0.5f) / kWidth - 1) * kTanHalfWidth;
      const Vector3 dir = (forward + right * sx + up * sy).Normalized();
      const Surface* nearest = nullptr;
      float best = 1e9f;
      for (const Surface& surface : kRoom) {
        const Quad& q = surface.quad;
        const float facing = Vector3::Dot(dir, surface.normal);
        // A ray almost parallel to the plane would divide by nearly zero below.
        if (std::fabs(facing) < 1e-6f) continue;
        const float t = Vector3::Dot(q.center - camera.position, surface.normal) / facing;
        // Drops planes behind or almost touching the camera and those no nearer than the best so
        // far; at equal distance the earlier surface stays.
        if (t <= 0.02f || t >= best) continue;
        const Vector3 p = camera.position + dir * t - q.center;
        if (std::fabs(Vector3::Dot(p, q.u)) > q.halfU || std::fabs(Vector3::Dot(p, q.v)) > q.halfV)
          continue;
        best = t;
        nearest = &surface;
      }
      if (!nearest) {
        out.At(x, y) = {20, 20, 24, 255};  // outside the room: the camera sees darkness
        continue;
      }
      const Vector3 p = camera.position + dir * best;
      Vector3 n = nearest->normal;
      // Rectangles can be seen from both sides, so the normal is turned to face the camera before
      // lighting.
      if (Vector3::Dot(n, dir) > 0) n = -n;
      const Vector3 toLamp = room::kLamp - p;
      const float d2 = toLamp.SqrMagnitude();
      const float lambert = std::max(0.0f, Vector3::Dot(n, toLamp.Normalized()));
      // Ambient 0.5 plus a lamp that fades with distance: a surface facing it from 2 away gets 0.5
      // + 0.8 / 1.4, about 1.07. No ray is cast towards the lamp, so the table's shadow comes from
      // FloorColor alone.
      const float light = 0.5f + 0.8f * lambert / (1 + 0.1f * d2);
      out.At(x, y) = ToPixel(Albedo(nearest->quad, p) * light);
    }
  }
}

}  // namespace lumora::platform
