#pragma once

#include <string_view>

#include "engine/render/mesh_data.h"

namespace lumora::engine {

// The built-in meshes, centred on the origin, with normals and texture coordinates.
enum class PrimitiveType { Sphere, Cube, Quad, Plane, Cylinder };

// Sphere: radius 0.5. Cube: edge 1. Quad: 1 x 1 in the XY plane, facing -z (towards a
// camera that looks along +z). Plane: 10 x 10 in the XZ plane, facing +y, 10 x 10 cells.
// Cylinder: radius 0.5, height 2 along y, with caps.
MeshData MakePrimitive(PrimitiveType type);

std::string_view PrimitiveName(PrimitiveType type);
// Case-sensitive "Sphere", "Cube", ...; false for any other name.
bool ParsePrimitiveName(std::string_view name, PrimitiveType& out);

}  // namespace lumora::engine
