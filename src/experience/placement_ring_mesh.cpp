/*
 * Generates a flat marker mesh in code and hands it to the object's MeshFilter. Build is static
 * and works from its arguments alone, appending vertices and indices for the ring, the disc and
 * the chevron in turn to one MeshData. Awake calls it once with the component's fields, so
 * changing those fields afterwards does not alter the shape.
 */
#include "src/experience/placement_ring_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_filter.h"

namespace lumora {

using engine::Color;
using engine::Vector3;

namespace {

constexpr float kLift = 0.004f;  // just above the surface, so it never fights with it

// Texture coordinates are the raw x and z of the point, so they are negative on two sides of the
// centre.
void AddVertex(engine::MeshData& m, Vector3 p, float alpha) {
  m.positions.push_back(p);
  m.normals.push_back(Vector3::Up());
  m.uvs.push_back({p.x, p.z});
  m.colors.push_back(Color{1, 1, 1, alpha});
}

// Front faces wind clockwise seen from above (+y).
void AddTriangle(engine::MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  m.indices.insert(m.indices.end(), {a, b, c});
}

}  // namespace

// With 64 segments this gives 128 ring vertices, 65 for the disc and 4 for the chevron, 197 in
// all, and 194 triangles.
engine::MeshData PlacementRingMesh::Build(float innerRadius, float outerRadius, int segments) {
  // The minimum also keeps the division for the step away from zero.
  segments = std::max(segments, 8);
  // Keeps the ring from collapsing or turning inside out: an inner radius of 0.22 with an outer of
  // 0.2 becomes 0.22 and 0.221.
  outerRadius = std::max(outerRadius, innerRadius + 0.001f);
  engine::MeshData m;
  const float step = 2 * 3.14159265f / static_cast<float>(segments);
  // The ring: an inner and an outer vertex per segment.
  for (int i = 0; i < segments; ++i) {
    // Angle zero lies on +z and grows towards +x; the triangles' winding depends on that
    // direction.
    const float a = step * static_cast<float>(i);
    const float s = std::sin(a), c = std::cos(a);
    AddVertex(m, {s * innerRadius, kLift, c * innerRadius}, 1);
    AddVertex(m, {s * outerRadius, kLift, c * outerRadius}, 1);
  }
  for (int i = 0; i < segments; ++i) {
    const auto in0 = static_cast<std::uint32_t>(2 * i), out0 = in0 + 1;
    // The modulo closes the ring: with 64 segments, the last one joins vertices 126 and 127 to 0
    // and 1.
    const auto in1 = static_cast<std::uint32_t>(2 * ((i + 1) % segments)), out1 = in1 + 1;
    AddTriangle(m, in0, out0, out1);
    AddTriangle(m, in0, out1, in1);
  }
  // The faint disc inside.
  const auto centre = static_cast<std::uint32_t>(m.positions.size());
  AddVertex(m, {0, kLift, 0}, 0.3f);
  // Leaves a thin gap before the ring: 0.22 gives a disc of 0.2112. Opacity falls from 0.3 at the
  // centre to 0.18 at this rim.
  const float disc = innerRadius * 0.96f;
  for (int i = 0; i < segments; ++i) {
    const float a = step * static_cast<float>(i);
    AddVertex(m, {std::sin(a) * disc, kLift, std::cos(a) * disc}, 0.18f);
  }
  for (int i = 0; i < segments; ++i) {
    const auto a = centre + 1 + static_cast<std::uint32_t>(i);
    const auto b = centre + 1 + static_cast<std::uint32_t>((i + 1) % segments);
    AddTriangle(m, centre, a, b);
  }
  // The chevron beyond the ring's +z edge.
  const float base = outerRadius + 0.03f, tip = outerRadius + 0.1f, half = 0.07f;
  const auto v = static_cast<std::uint32_t>(m.positions.size());
  AddVertex(m, {-half, kLift, base}, 1);
  AddVertex(m, {0, kLift, tip}, 1);
  AddVertex(m, {half, kLift, base}, 1);
  // The notch that makes an arrowhead of a plain triangle: for an outer radius of 0.3 the base is
  // at 0.33, the notch at 0.36 and the tip at 0.4.
  AddVertex(m, {0, kLift, base + 0.03f}, 1);
  AddTriangle(m, v, v + 1, v + 3);
  AddTriangle(m, v + 3, v + 1, v + 2);
  return m;
}

void PlacementRingMesh::Awake() {
  mesh_ = std::make_unique<engine::Mesh>(Build(innerRadius, outerRadius, segments));
  auto* filter = sceneObject().GetComponent<engine::MeshFilter>();
  if (!filter) filter = &sceneObject().AddComponent<engine::MeshFilter>();
  // mesh_ keeps ownership, so the mesh lasts only as long as this component does.
  filter->mesh = mesh_.get();
}

void PlacementRingMesh::Describe(engine::TypeBuilder<PlacementRingMesh>& t) {
  t.field("innerRadius", &PlacementRingMesh::innerRadius)
      .field("outerRadius", &PlacementRingMesh::outerRadius)
      .field("segments", &PlacementRingMesh::segments);
}

}  // namespace lumora
