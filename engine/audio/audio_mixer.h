#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/ref.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

inline constexpr float kMaxGroupDecibels = 20.0f;

// One channel group of a mixer: its level in decibels and the group its signal goes on to
// (none for a mixer's master). The gain a source hears through a group is the product of the
// chain up to the master. Groups are assets of their own, so content can route a source to
// one by reference.
class AudioMixerGroup : public DataAsset {
 public:
  Ref<AudioMixerGroup> parent;
  float volume = 0.0f;  // decibels; used clamped to kSilenceDecibels..kMaxGroupDecibels

  float volumeDecibels() const;
  // Clamped; NaN is ignored.
  void SetVolumeDecibels(float decibels);
  // The linear gain of this group and every group above it (a loop in the chain counts each
  // group once).
  float EffectiveGain() const;
  // "Master/SFX": the names from the top of the chain down to this group.
  std::string path() const;

  static void Describe(TypeBuilder<AudioMixerGroup>& t);
};

// A level of a mixer that the app reads and sets by name.
struct ExposedParameter {
  std::string name;
  Ref<AudioMixerGroup> group;

  static void Describe(TypeBuilder<ExposedParameter>& t);
};

// A mixer: its master group and the group levels it exposes by name. Sources are routed to
// its groups; a group that is destroyed (unloaded) sends its sources straight to the listener.
class AudioMixer : public DataAsset {
 public:
  Ref<AudioMixerGroup> master;
  std::vector<ExposedParameter> exposedParameters;

  // Exposes the volume of `group` as `parameter`, replacing any earlier use of that name.
  void ExposeVolume(std::string parameter, AudioMixerGroup& group);
  // False when no parameter has that name, its group is gone, or the value is NaN; values are
  // in decibels.
  bool SetFloat(const std::string& parameter, float decibels);
  bool GetFloat(const std::string& parameter, float& decibels) const;
  // Back to the level the group had when it was exposed (or the mixer was loaded).
  bool ClearFloat(const std::string& parameter);
  bool HasParameter(const std::string& parameter) const;

  void OnEnable() override;

  static void Describe(TypeBuilder<AudioMixer>& t);

 private:
  AudioMixerGroup* Find(const std::string& parameter) const;

  std::map<std::string, float, std::less<>> authored_;
};

}  // namespace lumora::engine
