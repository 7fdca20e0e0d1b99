#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/audio/decibels.h"

namespace lumora::engine {

AudioMixerGroup::AudioMixerGroup(std::string name, AudioMixer& mixer, AudioMixerGroup* parent)
    : Object(std::move(name)), mixer_(&mixer), parent_(parent) {}

std::string AudioMixerGroup::path() const {
  return parent_ ? parent_->path() + "/" + name() : name();
}

void AudioMixerGroup::SetVolumeDecibels(float decibels) {
  if (std::isnan(decibels)) return;
  volumeDb_ = std::clamp(decibels, kSilenceDecibels, kMaxGroupDecibels);
}

float AudioMixerGroup::EffectiveGain() const {
  float gain = 1.0f;
  for (const AudioMixerGroup* g = this; g; g = g->parent_) gain *= DecibelsToGain(g->volumeDb_);
  return gain;
}

AudioMixer::AudioMixer() {
  groups_.push_back(std::make_unique<AudioMixerGroup>("Master", *this, nullptr));
}

AudioMixer::AudioMixer(std::string name) : AudioMixer() { SetName(std::move(name)); }

bool AudioMixer::Owns(const AudioMixerGroup* group) const {
  return std::any_of(groups_.begin(), groups_.end(),
                     [group](const auto& g) { return g.get() == group; });
}

AudioMixerGroup& AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
  if (parent && !Owns(parent)) {
    throw std::invalid_argument("AudioMixer '" + this->name() + "': group '" + name +
                                "' has a parent from another mixer");
  }
  groups_.push_back(
      std::make_unique<AudioMixerGroup>(std::move(name), *this, parent ? parent : &master()));
  return *groups_.back();
}

AudioMixerGroup* AudioMixer::FindGroup(const std::string& name) const {
  for (const auto& g : groups_) {
    if (g->name() == name) return g.get();
  }
  return nullptr;
}

void AudioMixer::ExposeVolume(std::string parameter, AudioMixerGroup& group) {
  if (!Owns(&group)) {
    throw std::invalid_argument("AudioMixer '" + name() + "': parameter '" + parameter +
                                "' names a group of another mixer");
  }
  exposed_.insert_or_assign(std::move(parameter), Exposed{&group, group.volumeDecibels()});
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
  auto it = exposed_.find(parameter);
  if (it == exposed_.end() || std::isnan(decibels)) return false;
  it->second.group->SetVolumeDecibels(decibels);
  return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
  auto it = exposed_.find(parameter);
  if (it == exposed_.end()) return false;
  decibels = it->second.group->volumeDecibels();
  return true;
}

bool AudioMixer::ClearFloat(const std::string& parameter) {
  auto it = exposed_.find(parameter);
  if (it == exposed_.end()) return false;
  it->second.group->SetVolumeDecibels(it->second.authored);
  return true;
}

bool AudioMixer::HasParameter(const std::string& parameter) const {
  return exposed_.contains(parameter);
}

}  // namespace lumora::engine
