/*
 * Resolves group levels along the parent chain and lets named parameters read, set and restore
 * them. Setting or clearing a parameter writes the group's own `volume`, so two names exposing one
 * group share its level. The restore levels live in `authored_`, filled when the mixer is enabled
 * or a volume is exposed.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/decibels.h"

namespace lumora::engine {

namespace {

// Calls `visit` for `group` and each group above it, stopping where the chain comes back to a
// group it has visited (an authoring mistake) or grows past any real mixer's depth.
template <class F>
void WalkChain(const AudioMixerGroup* group, F&& visit) {
  constexpr int kMaxChain = 32;
  const AudioMixerGroup* seen[kMaxChain];
  int count = 0;
  for (const AudioMixerGroup* g = group; g && count < kMaxChain; g = g->parent.Get()) {
    // Without this check a loop of two groups would multiply their gains in again until the depth
    // limit.
    if (std::find(seen, seen + count, g) != seen + count) return;
    seen[count++] = g;
    visit(*g);
  }
}

}  // namespace

// `volume` is a public field that content can fill directly, so it is clamped on reading too; NaN
// counts as 0 dB, unity gain.
float AudioMixerGroup::volumeDecibels() const {
  if (std::isnan(volume)) return 0.0f;
  return std::clamp(volume, kSilenceDecibels, kMaxGroupDecibels);
}

void AudioMixerGroup::SetVolumeDecibels(float decibels) {
  if (std::isnan(decibels)) return;
  volume = std::clamp(decibels, kSilenceDecibels, kMaxGroupDecibels);
}

// Two groups at -20 dB each give 0.1 * 0.1 = 0.01. One group at the silence floor gives exactly 0,
// which silences everything below it.
float AudioMixerGroup::EffectiveGain() const {
  float gain = 1.0f;
  WalkChain(this, [&](const AudioMixerGroup& g) { gain *= DecibelsToGain(g.volumeDecibels()); });
  return gain;
}

std::string AudioMixerGroup::path() const {
  std::string out;
  WalkChain(this,
            [&](const AudioMixerGroup& g) { out = out.empty() ? g.name() : g.name() + "/" + out; });
  return out;
}

// With duplicate names the last live one sets the restore level, while Find returns the first.
void AudioMixer::OnEnable() {
  for (const ExposedParameter& p : exposedParameters) {
    if (p.group) authored_.insert_or_assign(p.name, p.group->volumeDecibels());
  }
}

void AudioMixer::ExposeVolume(std::string parameter, AudioMixerGroup& group) {
  // Must run before the push_back below, which moves `parameter` away.
  authored_.insert_or_assign(parameter, group.volumeDecibels());
  for (ExposedParameter& p : exposedParameters) {
    if (p.name == parameter) {
      p.group = &group;
      return;
    }
  }
  exposedParameters.push_back({std::move(parameter), &group});
}

AudioMixerGroup* AudioMixer::Find(const std::string& parameter) const {
  for (const ExposedParameter& p : exposedParameters) {
    if (p.name == parameter) return p.group.Get();
  }
  return nullptr;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
  AudioMixerGroup* group = Find(parameter);
  if (!group || std::isnan(decibels)) return false;
  group->SetVolumeDecibels(decibels);
  return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
  const AudioMixerGroup* group = Find(parameter);
  if (!group) return false;
  decibels = group->volumeDecibels();
  return true;
}

bool AudioMixer::ClearFloat(const std::string& parameter) {
  AudioMixerGroup* group = Find(parameter);
  if (!group) return false;
  auto it = authored_.find(parameter);
  // A parameter with no recorded level, such as one added straight to the public list after
  // enabling, goes back to 0 dB.
  group->SetVolumeDecibels(it == authored_.end() ? 0.0f : it->second);
  return true;
}

bool AudioMixer::HasParameter(const std::string& parameter) const {
  return Find(parameter) != nullptr;
}

}  // namespace lumora::engine
