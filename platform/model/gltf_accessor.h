#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/model/tiny_gltf_config.h"

namespace lumora::platform {

// A checked window on the bytes of one glTF accessor: every element it names lies inside its
// buffer view and buffer, so reads cannot go out of bounds.
class GltfAccessor {
 public:
  // False, with the reason in `error` ("accessor 3: ..."), when the accessor is missing,
  // sparse, of another shape than `components` (0: any) or reaches past its data.
  bool Open(const tinygltf::Model& model, int index, int components, std::string& error);

  std::size_t count() const { return count_; }
  int components() const { return components_; }
  int componentType() const { return componentType_; }
  // Component c of element i as a float (normalized integers scaled to 0..1 or -1..1).
  float Float(std::size_t i, int c) const;
  // Component c of element i as an unsigned integer; false for float components.
  bool Unsigned(std::size_t i, int c, std::uint32_t& out) const;

 private:
  const unsigned char* data_ = nullptr;
  std::size_t stride_ = 0;
  std::size_t count_ = 0;
  int components_ = 0;
  int componentType_ = 0;
  int componentSize_ = 0;
  bool normalized_ = false;
};

}  // namespace lumora::platform
