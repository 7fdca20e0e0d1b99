#pragma once

#include <memory>
#include <string>

namespace lumora::engine {
class AudioClip;
}

namespace lumora::platform::video {

// Decodes the whole sound track of the video at `path` into a clip (float PCM at the track's
// own rate, mono or stereo). Null with no error when the file has no sound track; null with
// the reason in `error` when it has one that does not decode.
std::shared_ptr<engine::AudioClip> DecodeAudioTrack(const std::string& path, std::string& error);

}  // namespace lumora::platform::video
