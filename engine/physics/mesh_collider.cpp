/*
 * Builds a triangle shape from a copy of the shared mesh. The vertex array points into the copied
 * buffers, the tree into the array and the scaled shape into the tree, so BulletShape keeps them
 * all together.
 */
#include "engine/physics/mesh_collider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/physics/bullet_shape.h"

namespace lumora::engine {

ColliderShapeKey MeshCollider::shapeKey() const {
  const Mesh* mesh = sharedMesh.Get();
  // The version makes the key differ even when the mesh pointer stays the same.
  return {4, {}, mesh, mesh ? mesh->version() : 0};
}

void MeshCollider::BuildShape(Vector3 scale, BulletShape& out) const {
  const Mesh* mesh = sharedMesh.Get();
  if (!mesh || !mesh->data().Validate().empty() || mesh->data().triangleCount() == 0) {
    out.shape = std::make_unique<btEmptyShape>();
    return;
  }
  const MeshData& data = mesh->data();
  // Both buffers must be full before their addresses are taken below; growing them later could
  // leave Bullet with dangling pointers.
  out.vertices.reserve(data.positions.size() * 3);
  for (const Vector3& p : data.positions) out.vertices.insert(out.vertices.end(), {p.x, p.y, p.z});
  out.indices.assign(data.indices.begin(), data.indices.begin() + data.triangleCount() * 3);
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(data.triangleCount());
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out.indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(data.positions.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(out.vertices.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  out.triangles = std::make_unique<btTriangleIndexVertexArray>();
  out.triangles->addIndexedMesh(part, PHY_INTEGER);
  auto tree = std::make_unique<btBvhTriangleMeshShape>(out.triangles.get(), true);
  // The tree is built from unscaled vertices; this wrapper applies the scale.
  out.shape = std::make_unique<btScaledBvhTriangleMeshShape>(tree.get(), ToBt(scale));
  out.unscaled = std::move(tree);
}

}  // namespace lumora::engine
