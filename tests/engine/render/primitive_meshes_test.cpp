/*
 * Checks the built-in shapes by measuring the meshes that are generated, not by comparing vertices
 * with a stored list. One table-driven test covers size, centring, unit normals, uv range and
 * triangle winding for five shapes; the others look at the directions of quad and sphere normals
 * and at the conversion between shapes and names. Array sizes are asserted before the loops that
 * index normals by vertex.
 */
#include "engine/render/primitive_meshes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumora::engine {
namespace {

// Starts inside out, so the first vertex replaces both corners. A mesh without vertices would keep
// min above max.
struct Extent {
  Vector3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};

Extent Measure(const MeshData& mesh) {
  Extent e;
  for (const Vector3 p : mesh.positions) {
    e.min = {std::min(e.min.x, p.x), std::min(e.min.y, p.y), std::min(e.min.z, p.z)};
    e.max = {std::max(e.max.x, p.x), std::max(e.max.y, p.y), std::max(e.max.z, p.z)};
  }
  return e;
}

TEST(PrimitiveMeshes, HaveTheDocumentedSizeAndConsistentFrontFaces) {
  struct Case {
    PrimitiveType type;
    Vector3 size;
  };
  // Quad and plane are flat, so one of their extents is 0: z for the quad, y for the plane.
  const Case cases[] = {{PrimitiveType::Sphere, {1, 1, 1}},
                        {PrimitiveType::Cube, {1, 1, 1}},
                        {PrimitiveType::Quad, {1, 1, 0}},
                        {PrimitiveType::Plane, {10, 0, 10}},
                        {PrimitiveType::Cylinder, {1, 2, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(PrimitiveName(c.type)));
    const MeshData mesh = MakePrimitive(c.type);
    ASSERT_EQ(mesh.Validate(), "");
    ASSERT_GT(mesh.triangleCount(), 0u);
    ASSERT_EQ(mesh.normals.size(), mesh.vertexCount());
    ASSERT_EQ(mesh.uvs.size(), mesh.vertexCount());
    const Extent e = Measure(mesh);
    EXPECT_NEAR(e.max.x - e.min.x, c.size.x, 1e-4f);
    EXPECT_NEAR(e.max.y - e.min.y, c.size.y, 1e-4f);
    EXPECT_NEAR(e.max.z - e.min.z, c.size.z, 1e-4f);
    // max + min is twice the centre, so it is 0 when the shape reaches equally far both ways.
    EXPECT_NEAR(e.max.x + e.min.x, 0.0f, 1e-4f);  // centred
    EXPECT_NEAR(e.max.y + e.min.y, 0.0f, 1e-4f);
    for (const Vector3 n : mesh.normals) ASSERT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
    for (const Vector2 uv : mesh.uvs) {
      ASSERT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
    }
    // Front faces wind clockwise seen from outside: the winding normal agrees with the
    // vertex normals, or the renderer would cull the visible side.
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
      const Vector3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                    d = mesh.positions[mesh.indices[i + 2]];
      // In this winding the cross product points to the visible side: corners (0, 0, 0), (0, 1,
      // 0), (1, 1, 0) give (0, 0, -1), towards a viewer at negative z. Swapping two corners flips
      // the sign and fails the check below.
      const Vector3 winding = Vector3::Cross(b - a, d - a);
      // The cross product's length is twice the triangle's area; close to zero its direction is
      // mostly rounding error and would decide the test by chance.
      if (winding.Magnitude() < 1e-7f) continue;  // the sphere's poles have slivers
      // The sum is left unnormalised because only the sign of the dot product matters; using all
      // three corners allows for normals that differ across a curved surface.
      const Vector3 normal = mesh.normals[mesh.indices[i]] + mesh.normals[mesh.indices[i + 1]] +
                             mesh.normals[mesh.indices[i + 2]];
      ASSERT_GT(Vector3::Dot(winding, normal), 0.0f) << "triangle " << i / 3;
    }
  }
}

TEST(PrimitiveMeshes, QuadFacesTheCameraAndSphereNormalsPointOutwards) {
  const MeshData quad = MakePrimitive(PrimitiveType::Quad);
  for (const Vector3 n : quad.normals) EXPECT_EQ(n, (Vector3{0, 0, -1}));
  const MeshData sphere = MakePrimitive(PrimitiveType::Sphere);
  for (std::size_t i = 0; i < sphere.vertexCount(); ++i) {
    // Both vectors have length 1, so a dot product of 1 means the same direction; an inward normal
    // would give -1.
    EXPECT_NEAR(Vector3::Dot(sphere.positions[i].Normalized(), sphere.normals[i]), 1.0f, 1e-4f);
    EXPECT_NEAR(sphere.positions[i].Magnitude(), 0.5f, 1e-5f);
  }
}

TEST(PrimitiveMeshes, NamesRoundTrip) {
  for (PrimitiveType t : {PrimitiveType::Sphere, PrimitiveType::Cube, PrimitiveType::Quad,
                          PrimitiveType::Plane, PrimitiveType::Cylinder}) {
    PrimitiveType parsed{};
    // The return value is asserted first, so a failed parse cannot pass by leaving parsed at a
    // starting value that happens to equal t.
    ASSERT_TRUE(ParsePrimitiveName(PrimitiveName(t), parsed));
    EXPECT_EQ(parsed, t);
  }
  PrimitiveType unused{};
  // Lower-case input is refused, so the lookup must not ignore case; a name outside the set is
  // refused through the return value as well.
  EXPECT_FALSE(ParsePrimitiveName("sphere", unused));
  EXPECT_FALSE(ParsePrimitiveName("Capsule", unused));
}

}  // namespace
}  // namespace lumora::engine
