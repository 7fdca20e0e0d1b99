#pragma once

#include <string>

#include "engine/render/bitmap.h"

namespace lumora::engine {

// Writes a captured picture as a PNG file. Either the whole file is in place afterwards or
// nothing is (an earlier file of that name is kept).
class PhotoWriter {
 public:
  virtual ~PhotoWriter() = default;
  // Empty on success, else the reason.
  virtual std::string WritePng(const std::string& path, const Bitmap& image) = 0;
};

}  // namespace lumora::engine
