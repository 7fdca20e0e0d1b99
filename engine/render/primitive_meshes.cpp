#include "engine/render/primitive_meshes.h"

#include <array>
#include <cmath>

#include "engine/math/mathf.h"

namespace lumora::engine {
namespace {

std::uint32_t AddVertex(MeshData& mesh, Vector3 position, Vector3 normal, Vector2 uv) {
  mesh.positions.push_back(position);
  mesh.normals.push_back(normal);
  mesh.uvs.push_back(uv);
  return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

// Two clockwise triangles for a cell seen from its front: top-left, top-right, bottom-right
// and top-left, bottom-right, bottom-left.
void AddCell(MeshData& mesh, std::uint32_t topLeft, std::uint32_t topRight,
             std::uint32_t bottomRight, std::uint32_t bottomLeft) {
  mesh.indices.insert(mesh.indices.end(),
                      {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft});
}

// A flat grid facing `normal`. `right` and `up` are the directions that read as right and up
// to a viewer in front of it; in a left-handed frame right = cross(up, -normal).
void AddGrid(MeshData& mesh, Vector3 center, Vector3 normal, Vector3 up, float width, float height,
             int cells) {
  const Vector3 right = Vector3::Cross(up, -normal);
  const auto first = static_cast<std::uint32_t>(mesh.positions.size());
  const auto stride = static_cast<std::uint32_t>(cells + 1);
  for (int row = 0; row <= cells; ++row) {
    const float v = static_cast<float>(row) / static_cast<float>(cells);
    for (int col = 0; col <= cells; ++col) {
      const float u = static_cast<float>(col) / static_cast<float>(cells);
      AddVertex(mesh, center + right * ((u - 0.5f) * width) + up * ((v - 0.5f) * height), normal,
                {u, v});
    }
  }
  for (std::uint32_t row = 0; row < static_cast<std::uint32_t>(cells); ++row) {
    for (std::uint32_t col = 0; col < static_cast<std::uint32_t>(cells); ++col) {
      const std::uint32_t bottomLeft = first + row * stride + col;
      const std::uint32_t topLeft = bottomLeft + stride;
      AddCell(mesh, topLeft, topLeft + 1, bottomLeft + 1, bottomLeft);
    }
  }
}

// Rings around the y axis, bottom to top; `ringAt(i)` gives the height and radius of ring i
// and the normal's y component and radial scale there. Angle grows from +x towards +z,
// which is rightwards for a viewer outside looking in.
template <class RingAt>
void AddLathe(MeshData& mesh, int rings, int segments, RingAt ringAt) {
  const auto first = static_cast<std::uint32_t>(mesh.positions.size());
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (int i = 0; i <= rings; ++i) {
    const auto ring = ringAt(i);
    for (int j = 0; j <= segments; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(segments);
      const float angle = u * 2.0f * kPi;
      const float c = std::cos(angle), s = std::sin(angle);
      AddVertex(mesh, {c * ring.radius, ring.y, s * ring.radius},
                Vector3{c * ring.normalRadial, ring.normalY, s * ring.normalRadial}.Normalized(),
                {u, static_cast<float>(i) / static_cast<float>(rings)});
    }
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(rings); ++i) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      const std::uint32_t bottomLeft = first + i * stride + j;
      const std::uint32_t topLeft = bottomLeft + stride;
      AddCell(mesh, topLeft, topLeft + 1, bottomLeft + 1, bottomLeft);
    }
  }
}

struct Ring {
  float y, radius, normalY, normalRadial;
};

MeshData Sphere() {
  MeshData mesh;
  constexpr int kRings = 16, kSegments = 32;
  AddLathe(mesh, kRings, kSegments, [](int i) {
    const float t = kPi * static_cast<float>(i) / kRings;
    const float y = -std::cos(t), radial = std::sin(t);
    return Ring{0.5f * y, 0.5f * radial, y, radial};
  });
  return mesh;
}

MeshData Cube() {
  struct Face {
    Vector3 normal, up;
  };
  constexpr std::array<Face, 6> kFaces{{{{0, 0, -1}, {0, 1, 0}},
                                        {{0, 0, 1}, {0, 1, 0}},
                                        {{1, 0, 0}, {0, 1, 0}},
                                        {{-1, 0, 0}, {0, 1, 0}},
                                        {{0, 1, 0}, {0, 0, 1}},
                                        {{0, -1, 0}, {0, 0, 1}}}};
  MeshData mesh;
  for (const Face& face : kFaces) AddGrid(mesh, face.normal * 0.5f, face.normal, face.up, 1, 1, 1);
  return mesh;
}

MeshData Quad() {
  MeshData mesh;
  AddGrid(mesh, {}, {0, 0, -1}, {0, 1, 0}, 1, 1, 1);
  return mesh;
}

MeshData Plane() {
  MeshData mesh;
  AddGrid(mesh, {}, {0, 1, 0}, {0, 0, 1}, 10, 10, 10);
  return mesh;
}

void AddCap(MeshData& mesh, float y, float normalY, int segments) {
  const std::uint32_t center = AddVertex(mesh, {0, y, 0}, {0, normalY, 0}, {0.5f, 0.5f});
  for (int j = 0; j <= segments; ++j) {
    const float angle = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
    const float c = std::cos(angle), s = std::sin(angle);
    AddVertex(mesh, {0.5f * c, y, 0.5f * s}, {0, normalY, 0}, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
  }
  // Angle grows counter-clockwise seen from above, so the top cap walks it backwards; seen
  // from below the picture is mirrored and the bottom cap walks it forwards.
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
    const std::uint32_t a = center + 1 + j, b = a + 1;
    if (normalY > 0) {
      mesh.indices.insert(mesh.indices.end(), {center, b, a});
    } else {
      mesh.indices.insert(mesh.indices.end(), {center, a, b});
    }
  }
}

MeshData Cylinder() {
  MeshData mesh;
  constexpr int kSegments = 32;
  AddLathe(mesh, 1, kSegments, [](int i) { return Ring{i == 0 ? -1.0f : 1.0f, 0.5f, 0, 1}; });
  AddCap(mesh, 1, 1, kSegments);
  AddCap(mesh, -1, -1, kSegments);
  return mesh;
}

constexpr std::array<std::string_view, 5> kNames{"Sphere", "Cube", "Quad", "Plane", "Cylinder"};

}  // namespace

MeshData MakePrimitive(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Sphere:
      return Sphere();
    case PrimitiveType::Cube:
      return Cube();
    case PrimitiveType::Quad:
      return Quad();
    case PrimitiveType::Plane:
      return Plane();
    case PrimitiveType::Cylinder:
      return Cylinder();
  }
  return {};
}

std::string_view PrimitiveName(PrimitiveType type) {
  return kNames[static_cast<std::size_t>(type)];
}

bool ParsePrimitiveName(std::string_view name, PrimitiveType& out) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) {
      out = static_cast<PrimitiveType>(i);
      return true;
    }
  }
  return false;
}

}  // namespace lumora::engine
