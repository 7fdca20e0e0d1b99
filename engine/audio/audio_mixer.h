#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace lumora::engine {

class AudioMixer;

// One channel group of a mixer. A group's signal passes through its parent on the way to the
// mixer's master group, so the gain a source hears is the product of the group chain.
class AudioMixerGroup : public Object {
 public:
  AudioMixerGroup(std::string name, AudioMixer& mixer, AudioMixerGroup* parent);

  AudioMixer& mixer() const { return *mixer_; }
  AudioMixerGroup* parent() const { return parent_; }
  // "Master/SFX": the names from the master group down to this one.
  std::string path() const;

  float volumeDecibels() const { return volumeDb_; }
  // Clamped to kSilenceDecibels..kMaxGroupDecibels; NaN is ignored.
  void SetVolumeDecibels(float decibels);
  // The linear gain of this group and every group above it.
  float EffectiveGain() const;

 private:
  AudioMixer* mixer_;
  AudioMixerGroup* parent_;
  float volumeDb_ = 0.0f;
};

inline constexpr float kMaxGroupDecibels = 20.0f;

// A tree of groups under "Master" and the level parameters it exposes by name. Owns its
// groups; destroying (unloading) the mixer destroys them, and sources routed to them then play
// straight to the listener. An asset, shared by every scene that routes sound through it.
class AudioMixer : public DataAsset {
 public:
  AudioMixer();
  explicit AudioMixer(std::string name);

  AudioMixerGroup& master() { return *groups_.front(); }
  // Adds a group below `parent` (the master group when null). `parent` must belong to this
  // mixer; throws std::invalid_argument otherwise.
  AudioMixerGroup& AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
  // The first group (in creation order) with this name, or null.
  AudioMixerGroup* FindGroup(const std::string& name) const;
  const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }

  // Exposes the volume of `group` (of this mixer) as `parameter`, replacing any earlier use of
  // that name.
  void ExposeVolume(std::string parameter, AudioMixerGroup& group);
  // False when no parameter has that name (or the value is NaN); the value is in decibels.
  bool SetFloat(const std::string& parameter, float decibels);
  bool GetFloat(const std::string& parameter, float& decibels) const;
  // Back to the authored level (0 dB unless the group was set before it was exposed).
  bool ClearFloat(const std::string& parameter);
  bool HasParameter(const std::string& parameter) const;

 private:
  struct Exposed {
    AudioMixerGroup* group;
    float authored;
  };
  bool Owns(const AudioMixerGroup* group) const;

  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::map<std::string, Exposed, std::less<>> exposed_;
};

}  // namespace lumora::engine
