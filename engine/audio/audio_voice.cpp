/*
 * Keeps one main playhead and a list of one-shots, and moves them by clock time, with or without
 * mixing sound. Both paths end in Move, which decides whether a head wraps or finishes, so silent
 * and audible playback share the same rules. Since `clip` and `loop` are plain fields, Sync must
 * run before the main playhead is changed; the const queries compare the clips themselves instead.
 */
#include "engine/audio/audio_voice.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumora::engine {

namespace {

// 0..hi, with NaN as 0, so a bad knob value silences or holds instead of corrupting the mix.
float ClampKnob(float v, float hi) { return v > 0.0f ? std::min(v, hi) : 0.0f; }

// The clip's sample heard on output channel `ch`: equal layouts map one to one, mono is sent to
// every channel, a mono output hears the average, and otherwise extra channels stay silent.
float Tap(const AudioClip& clip, std::int64_t frame, int ch, int outChannels) {
  const int cc = clip.channels();
  if (cc == outChannels || (cc > outChannels && outChannels > 1)) return clip.Sample(frame, ch);
  if (cc == 1) return clip.Sample(frame, 0);
  if (outChannels == 1) {
    float sum = 0.0f;
    for (int c = 0; c < cc; ++c) sum += clip.Sample(frame, c);
    return sum / static_cast<float>(cc);
  }
  return ch < cc ? clip.Sample(frame, ch) : 0.0f;
}

}  // namespace

void AudioVoice::Sync() {
  // The second test catches a destroyed clip: both references then yield null and would compare
  // equal. One-shots are left alone.
  if (clip.Get() != main_.clip.Get() || !main_.clip) {
    main_.clip = clip;
    main_.position = 0.0;
    playing_ = false;
  }
  main_.loop = loop;
}

bool AudioVoice::mainSounding() const {
  return playing_ && main_.clip && clip.Get() == main_.clip.Get();
}

float AudioVoice::effectivePitch() const { return ClampKnob(pitch, kMaxPitch); }

float AudioVoice::routeGain() const { return output ? output->EffectiveGain() : 1.0f; }

void AudioVoice::Play() {
  Sync();
  if (!main_.clip) return;
  // Only a voice that is running rewinds. A paused one keeps its position and resumes, and a
  // stopped one starts from wherever SetTime put it.
  if (playing_ && !paused_) main_.position = 0.0;
  playing_ = true;
  paused_ = false;
}

void AudioVoice::Stop() {
  Sync();
  playing_ = false;
  paused_ = false;
  main_.position = 0.0;
  oneShots_.clear();
}

void AudioVoice::Pause() {
  // Ignored when nothing sounds, so a silent voice does not become paused and hold back a later
  // one-shot.
  if (isPlaying()) paused_ = true;
}

void AudioVoice::UnPause() { paused_ = false; }

void AudioVoice::PlayOneShot(Ref<AudioClip> sound, float volumeScale) {
  if (!sound) return;
  // The head never loops, so it is dropped once it reaches its end. The scale is capped at 1, so
  // it can only lower the volume.
  oneShots_.push_back(Playhead{std::move(sound), 0.0, false, ClampKnob(volumeScale, 1.0f)});
}

bool AudioVoice::isPlaying() const {
  if (paused_) return false;
  if (mainSounding()) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [](const Playhead& h) { return static_cast<bool>(h.clip); });
}

double AudioVoice::time() const {
  if (!main_.clip || clip.Get() != main_.clip.Get()) return 0.0;
  return main_.position / main_.clip->frequency();
}

void AudioVoice::SetTime(double seconds) {
  Sync();
  if (!main_.clip || std::isnan(seconds)) return;
  // The end itself is allowed: the next step then finishes the clip, or wraps to the start when
  // looping.
  main_.position = std::clamp(seconds * main_.clip->frequency(), 0.0,
                              static_cast<double>(main_.clip->samples()));
}

std::int64_t AudioVoice::timeSamples() const {
  if (!main_.clip || clip.Get() != main_.clip.Get()) return 0;
  return static_cast<std::int64_t>(main_.position);
}

void AudioVoice::SetTimeSamples(std::int64_t frames) {
  Sync();
  if (!main_.clip) return;
  main_.position = static_cast<double>(std::clamp<std::int64_t>(frames, 0, main_.clip->samples()));
}

bool AudioVoice::Move(Playhead& head, double frames) {
  const auto length = static_cast<double>(head.clip->samples());
  head.position += frames;
  if (head.position < length) return true;
  // A clip with no frames must end even when looping, since fmod by zero gives NaN.
  if (!head.loop || length == 0.0) return false;
  // With 100 frames, moving 12 on from 95 gives 107, which wraps to 7. fmod also copes with a step
  // longer than the whole clip.
  head.position = std::fmod(head.position, length);
  return true;
}

void AudioVoice::Advance(double seconds) {
  Sync();
  if (paused_ || !(seconds > 0.0)) return;
  // Clip seconds, not frames, because each head multiplies by its own clip's frequency. Half a
  // second at pitch 2 is 1.0, or 44100 frames of a 44100 Hz clip.
  const double rate = seconds * effectivePitch();
  if (mainSounding() && !Move(main_, rate * main_.clip->frequency())) {
    playing_ = false;
    main_.position = 0.0;
  }
  std::erase_if(oneShots_,
                [rate](Playhead& h) { return !h.clip || !Move(h, rate * h.clip->frequency()); });
}

bool AudioVoice::Mix(Playhead& head, std::span<float> out, const AudioFormat& format, double step,
                     float gain) {
  const std::size_t frames = out.size() / static_cast<std::size_t>(format.channels);
  // A time set at the very end, or a clip with no frames, ends here.
  if (!Move(head, 0.0)) return false;
  // Silence needs no samples, so the head covers the block in one move and time still runs.
  if (gain == 0.0f) return Move(head, step * static_cast<double>(frames));

  const AudioClip& clip = *head.clip;
  const std::int64_t length = clip.samples();
  const int channels = format.channels;
  float* dst = out.data();
  for (std::size_t f = 0; f < frames; ++f) {
    const auto i0 = static_cast<std::int64_t>(head.position);
    const auto frac = static_cast<float>(head.position - static_cast<double>(i0));
    // Interpolate towards the next frame: the start again when looping, silence at the end.
    const bool hasNext = i0 + 1 < length || head.loop;
    const std::int64_t i1 = i0 + 1 < length ? i0 + 1 : 0;
    for (int ch = 0; ch < channels; ++ch) {
      const float s0 = Tap(clip, i0, ch, channels);
      const float s1 = hasNext ? Tap(clip, i1, ch, channels) : 0.0f;
      // Added, not assigned, as other heads share the block. At position 10.25, samples 0.4 and
      // 0.8 give 0.4 + 0.4 * 0.25 = 0.5.
      dst[f * channels + ch] += gain * (s0 + (s1 - s0) * frac);
    }
    if (!Move(head, step)) return false;
  }
  return true;
}

void AudioVoice::Render(std::span<float> out, const AudioFormat& format, float gain) {
  Sync();
  if (paused_ || out.empty()) return;
  // Multiplied by a clip's frequency this becomes clip frames per output frame: a 24000 Hz clip at
  // pitch 1 into 48000 Hz steps by 0.5.
  const double rate = static_cast<double>(effectivePitch()) / format.sampleRate;
  const float level = mute ? 0.0f : gain * routeGain() * ClampKnob(volume, 1.0f);
  if (mainSounding() && !Mix(main_, out, format, rate * main_.clip->frequency(), level)) {
    // An ended clip rewinds, so the next Play starts from the beginning.
    playing_ = false;
    main_.position = 0.0;
  }
  // The predicate also does the mixing, so each one-shot is rendered once and removed in the same
  // pass if it ended or its clip is gone.
  std::erase_if(oneShots_, [&](Playhead& h) {
    return !h.clip || !Mix(h, out, format, rate * h.clip->frequency(), level * h.scale);
  });
}

}  // namespace lumora::engine
