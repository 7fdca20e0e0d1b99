#pragma once

namespace lumora {

enum class CaptureType { Image = 0, Video = 1 };

}  // namespace lumora
