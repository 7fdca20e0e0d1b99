/*
 * Checks the text format for meshes by writing and reading back, by reading hand-written input,
 * and by feeding in faulty input. Parsing gives a result holding either a mesh or an error text,
 * so the tests assert the mesh before dereferencing it and print the error if it is absent. The
 * attributes line decides how many numbers a vertex line has and in what order, and has to precede
 * the vertices.
 */
#include "engine/render/mesh_text.h"

#include <gtest/gtest.h>

#include "engine/render/primitive_meshes.h"

namespace lumora::engine {
namespace {

TEST(MeshText, RoundTripsEveryAttributeExactly) {
  MeshData mesh = MakePrimitive(PrimitiveType::Cylinder);
  // The cylinder gets colours here so that this attribute is written too. Values such as 0.1f have
  // no exact short decimal form, so the writer must print enough digits for the exact comparisons
  // below to hold.
  mesh.colors.assign(mesh.vertexCount(), Color{0.1f, 0.2f, 0.3f, 0.4f});
  const MeshTextResult parsed = ParseMeshText(WriteMeshText(mesh));
  ASSERT_TRUE(parsed.mesh) << parsed.error;
  EXPECT_EQ(parsed.mesh->positions, mesh.positions);
  EXPECT_EQ(parsed.mesh->normals, mesh.normals);
  EXPECT_EQ(parsed.mesh->uvs, mesh.uvs);
  EXPECT_EQ(parsed.mesh->colors, mesh.colors);
  EXPECT_EQ(parsed.mesh->indices, mesh.indices);
}

TEST(MeshText, ReadsAHandWrittenFileAndComputesMissingNormals) {
  // With uv listed before position, the first two numbers of a vertex are its uv and the last
  // three its position. Blank lines and comments may come even before the header.
  const MeshTextResult parsed = ParseMeshText(R"(# a triangle in the XY plane facing -z

lumora-mesh 1
attributes uv position     # any order
v 0 0   0 0 0
v 0 1   0 1 0
v 1 1   1 1 0   # trailing comment
t 0 1 2
)");
  ASSERT_TRUE(parsed.mesh) << parsed.error;
  EXPECT_EQ(parsed.mesh->vertexCount(), 3u);
  EXPECT_EQ(parsed.mesh->uvs[2], (Vector2{1, 1}));
  EXPECT_EQ(parsed.mesh->positions[1], (Vector3{0, 1, 0}));
  ASSERT_EQ(parsed.mesh->normals.size(), 3u);
  // The normal follows from the winding: edges (0, 1, 0) and (1, 1, 0) have the cross product (0,
  // 0, -1).
  for (const Vector3 n : parsed.mesh->normals) EXPECT_EQ(n, (Vector3{0, 0, -1}));
  EXPECT_TRUE(parsed.mesh->colors.empty());
}

TEST(MeshText, NamesTheLineAndTheFault) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "empty mesh file"},
      {"# only a comment\n", "empty mesh file"},
      {"mesh 1\n", "line 1: expected the header"},
      {"lumora-mesh 2\n", "line 1: unsupported mesh format version"},
      {"lumora-mesh 1\nv 0 0 0\n", "line 2: vertex before the attributes line"},
      {"lumora-mesh 1\nattributes normal\n", "line 2: attributes must include position"},
      {"lumora-mesh 1\nattributes position tangent\n", "line 2: unknown attribute \"tangent\""},
      {"lumora-mesh 1\nattributes position uv uv\n", "line 2: attribute \"uv\" listed twice"},
      {"lumora-mesh 1\nattributes position\nattributes position\n",
       "line 3: attributes given twice"},
      {"lumora-mesh 1\nattributes position\nv 0 0\n", "line 3: vertex has 2 numbers, expected 3"},
      {"lumora-mesh 1\nattributes position\nv 0 nan 0\n", "line 3: \"nan\" is not a finite number"},
      {"lumora-mesh 1\nattributes position\nv 0 1e999 0\n", "line 3: \"1e999\" is not a finite"},
      {"lumora-mesh 1\nattributes position\nv 0 0x1 0\n", "line 3: \"0x1\" is not a finite"},
      {"lumora-mesh 1\nattributes position\nt 0 1\n", "line 3: a triangle needs three"},
      {"lumora-mesh 1\nattributes position\nt 0 -1 2\n", "line 3: \"-1\" is not a vertex index"},
      {"lumora-mesh 1\nattributes position\nf 0 1 2\n", "line 3: unknown keyword \"f\""},
      {"lumora-mesh 1\nattributes position\nv 0 0 0\n", "the mesh has no triangles"},
      {"lumora-mesh 1\nattributes position\nv 0 0 0\nv 1 0 0\nt 0 1 0\nt 0 1 2\nv 0 1 0\nt 0 1 3\n",
       "line 8: vertex index 3 is out of range (3 vertices)"},
  };
  for (const Case& c : cases) {
    const MeshTextResult parsed = ParseMeshText(c.text);
    EXPECT_FALSE(parsed.mesh) << c.text;
    // rfind from position 0 matches only at the start, so an expected text may be cut short, as in
    // "is not a finite", but must include the line prefix.
    EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << "got: " << parsed.error << "\nfor: " << c.text;
  }
}

TEST(MeshText, AcceptsWindowsLineEndings) {
  // The carriage return must not stick to the last word of a line, or "position" and the closing
  // numbers would be refused.
  const MeshTextResult parsed = ParseMeshText(
      "lumora-mesh 1\r\nattributes position\r\nv 0 0 0\r\nv 0 1 0\r\nv 1 1 0\r\nt 0 1 2\r\n");
  ASSERT_TRUE(parsed.mesh) << parsed.error;
  EXPECT_EQ(parsed.mesh->triangleCount(), 1u);
}

}  // namespace
}  // namespace lumora::engine
