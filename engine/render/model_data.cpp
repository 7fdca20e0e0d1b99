/*
 * Answers questions about a whole model by walking its meshes or its node tree.
 */
#include "engine/render/model_data.h"

namespace lumora::engine {

std::size_t ModelData::triangleCount() const {
  std::size_t count = 0;
  for (const Mesh& mesh : meshes) {
    for (const Primitive& p : mesh.primitives) count += p.mesh.triangleCount();
  }
  return count;
}

// The result is indexed like nodes; a node not reached from the roots keeps an empty path. A child
// "Arm" of the root "Body" gets "Body/Arm".
std::vector<std::string> ModelData::NodePaths() const {
  std::vector<std::string> paths(nodes.size());
  std::vector<std::pair<int, std::string>> stack;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(*it, std::string());
  while (!stack.empty()) {
    // Moved out before pop_back destroys the entry.
    auto [node, prefix] = std::move(stack.back());
    stack.pop_back();
    const Node& n = nodes[static_cast<std::size_t>(node)];
    paths[static_cast<std::size_t>(node)] = prefix.empty() ? n.name : prefix + "/" + n.name;
    for (int child : n.children) stack.emplace_back(child, paths[static_cast<std::size_t>(node)]);
  }
  return paths;
}

}  // namespace lumora::engine
