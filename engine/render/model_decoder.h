#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/model_data.h"

namespace lumora::engine {

// Either a model or the reason there is none.
struct ModelDecodeResult {
  std::optional<ModelData> model;
  std::string error;

  explicit operator bool() const { return model.has_value(); }
};

// Reads a file that a model refers to (a buffer or an image next to it), by its path
// relative to the model; false when there is no such file.
using ModelFileReader =
    std::function<bool(const std::string& relativePath, std::vector<std::byte>& out)>;

// Turns the bytes of a model file (glTF 2.0: .glb, or .gltf whose other files come from
// `files`) into checked model data. A platform service, like BitmapDecoder. Decoding never
// throws; a bad file gives an error that names it, and nothing of it is kept.
class ModelDecoder {
 public:
  virtual ~ModelDecoder() = default;
  virtual ModelDecodeResult Decode(std::span<const std::byte> bytes, const std::string& name,
                                   const ModelFileReader& files) = 0;
};

}  // namespace lumora::engine
