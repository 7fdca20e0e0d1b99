#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_output.h"
#include "engine/core/ref.h"

namespace lumora::engine {

inline constexpr float kMaxPitch = 3.0f;

// The playback state of one sound source: a clip with a playhead, plus one-shot sounds that
// overlap it. The knobs are plain fields (authored content sets them directly) and are read,
// clamped, at every step. Changing `clip` stops playback and rewinds, as does a clip that is
// destroyed while it plays.
class AudioVoice {
 public:
  Ref<AudioClip> clip;
  // The mixer group the sound goes through; unset or destroyed: straight to the listener.
  Ref<AudioMixerGroup> output;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate, 0..kMaxPitch (no reverse playback)
  bool loop = false;
  bool mute = false;  // silent, but time still runs

  // Starts the clip from the current time, or from the start if it is already playing.
  void Play();
  // Stops the clip and every one-shot and rewinds to the start.
  void Stop();
  // Holds the clip and the one-shots where they are; Play or UnPause continues.
  void Pause();
  void UnPause();
  // Plays `sound` once over whatever else plays, at `volumeScale` times the volume, with the
  // voice's pitch, routing and mute. It does not change `clip` or the time.
  void PlayOneShot(Ref<AudioClip> sound, float volumeScale = 1.0f);

  // The clip or a one-shot is sounding (false while paused).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }

  // Position of the clip's playhead, in seconds and in frames. Setting it without a clip does
  // nothing; it is clamped into the clip.
  double time() const;
  void SetTime(double seconds);
  std::int64_t timeSamples() const;
  void SetTimeSamples(std::int64_t frames);

  // Moves every playhead on by `seconds` of the clock without producing sound (headless).
  void Advance(double seconds);
  // Adds the next `out.size() / format.channels` frames of sound into `out`, scaled by
  // `gain` (the listener's level) and the mixer group chain, and moves the playheads on by
  // exactly that much.
  void Render(std::span<float> out, const AudioFormat& format, float gain);

 private:
  struct Playhead {
    Ref<AudioClip> clip;
    double position = 0.0;  // in frames of the clip
    bool loop = false;
    float scale = 1.0f;
  };
  // Applies a change of `clip` made since the last call.
  void Sync();
  bool mainSounding() const;
  float effectivePitch() const;
  float routeGain() const;
  // Moves `head` on by `frames` of the clip; false when a non-looping head ran off the end.
  static bool Move(Playhead& head, double frames);
  // False when the head ended during the block.
  static bool Mix(Playhead& head, std::span<float> out, const AudioFormat& format, double step,
                  float gain);

  Playhead main_;
  bool playing_ = false;
  bool paused_ = false;
  std::vector<Playhead> oneShots_;
};

}  // namespace lumora::engine
