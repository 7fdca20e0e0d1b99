/*
 * Checks one glTF accessor against its buffer view and buffer, then reads elements straight from
 * the buffer's bytes. Open() follows the indices from accessor to view to buffer, works out
 * element size and stride, and proves that the last element ends inside the view before setting
 * the data pointer. Float() and Unsigned() rely on that proof and check no ranges themselves, so
 * call them only after a successful Open(), with indices below the counts. Nothing is copied: the
 * model must outlive the accessor.
 */
#include "platform/model/gltf_accessor.h"

#include <algorithm>
#include <cstring>

namespace lumora::platform {

namespace {

// Goes through memcpy because an element may start at an address not aligned for T, where a plain
// pointer cast would be undefined behaviour.
template <class T>
T Load(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

bool GltfAccessor::Open(const tinygltf::Model& model, int index, int components,
                        std::string& error) {
  const std::string at = "accessor " + std::to_string(index);
  if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
    error = at + " does not exist";
    return false;
  }
  const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
  if (a.sparse.isSparse) return error = at + " is sparse, which is not supported", false;
  componentType_ = a.componentType;
  componentSize_ = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  components_ = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  if (componentSize_ <= 0 || components_ <= 0) return error = at + " has an unknown type", false;
  if (components != 0 && components_ != components) {
    error = at + " has " + std::to_string(components_) + " components, expected " +
            std::to_string(components);
    return false;
  }
  normalized_ = a.normalized;
  count_ = a.count;
  if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size()) {
    return error = at + " has no buffer view", false;
  }
  const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
    return error = at + ": its buffer view names no buffer", false;
  }
  const auto& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;
  // Comparing byteLength with what is left after byteOffset, rather than adding the two, keeps
  // huge values from wrapping around.
  if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) {
    error = at + ": its buffer view reaches past the end of its buffer (" +
            std::to_string(buffer.size()) + " bytes)";
    return false;
  }
  const std::size_t element =
      static_cast<std::size_t>(componentSize_) * static_cast<std::size_t>(components_);
  // A stride of 0 means tightly packed: three floats then step by 12 bytes.
  stride_ = view.byteStride != 0 ? view.byteStride : element;
  if (stride_ < element) return error = at + ": its byte stride is smaller than an element", false;
  // An empty accessor is valid but gets no data pointer, so nothing may be read from it.
  if (count_ == 0) return true;
  // With length 100, offset 4, element 12 and stride 16, (100 - 4 - 12) / 16 is 5, so at most 6
  // elements fit: the sixth ends at byte 96, a seventh would end at 112.
  const std::size_t length = view.byteLength;
  // offset + stride * (count - 1) + element <= length, without overflow.
  if (a.byteOffset > length || element > length - a.byteOffset ||
      (count_ - 1) > (length - a.byteOffset - element) / stride_) {
    error = at + " reads past the end of its buffer view (" + std::to_string(count_) +
            " elements, " + std::to_string(length) + " bytes)";
    return false;
  }
  data_ = buffer.data() + view.byteOffset + a.byteOffset;
  return true;
}

float GltfAccessor::Float(std::size_t i, int c) const {
  const unsigned char* p = data_ + i * stride_ + static_cast<std::size_t>(c * componentSize_);
  switch (componentType_) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return Load<float>(p);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return normalized_ ? Load<std::uint8_t>(p) / 255.0f : Load<std::uint8_t>(p);
    case TINYGLTF_COMPONENT_TYPE_BYTE:
      // The signed range has one extra negative value: -128 / 127 is about -1.008, so it is held
      // at -1.
      return normalized_ ? std::max(Load<std::int8_t>(p) / 127.0f, -1.0f) : Load<std::int8_t>(p);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return normalized_ ? Load<std::uint16_t>(p) / 65535.0f : Load<std::uint16_t>(p);
    case TINYGLTF_COMPONENT_TYPE_SHORT:
      return normalized_ ? std::max(Load<std::int16_t>(p) / 32767.0f, -1.0f)
                         : Load<std::int16_t>(p);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      return static_cast<float>(Load<std::uint32_t>(p));
    default:
      return 0.0f;
  }
}

// Returns the stored integer and ignores normalized_. Signed types are refused like floats, and
// out is then left untouched.
bool GltfAccessor::Unsigned(std::size_t i, int c, std::uint32_t& out) const {
  const unsigned char* p = data_ + i * stride_ + static_cast<std::size_t>(c * componentSize_);
  switch (componentType_) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      out = Load<std::uint8_t>(p);
      return true;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      out = Load<std::uint16_t>(p);
      return true;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      out = Load<std::uint32_t>(p);
      return true;
    default:
      return false;
  }
}

}  // namespace lumora::platform
