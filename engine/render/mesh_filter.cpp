/*
 * Lets content set the filter's mesh under the field name "mesh".
 */
#include "engine/render/mesh_filter.h"

#include "engine/content/type_builder.h"

namespace lumora::engine {

void MeshFilter::Describe(TypeBuilder<MeshFilter>& t) { t.field("mesh", &MeshFilter::mesh); }

}  // namespace lumora::engine
