#pragma once

#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/core/event.h"
#include "engine/core/world.h"

namespace lumora::engine {

class AudioSource;

// The world's sound: every enabled AudioSource, the listener's level and pause, and the
// engine that moves them on once per frame, in the poll step, by the real time that passed
// (so time scale does not slow music down, and a device attached as the AudioOutput service
// gets exactly the samples of each frame). Reached as world.Global<AudioSystem>().
class AudioSystem {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The listener's level, 0..1, over everything the world plays.
  float volume() const { return engine_.volume; }
  void SetVolume(float volume) { engine_.volume = volume; }
  // Holds every source where it is; sources can still be started and stopped.
  bool paused() const { return engine_.paused; }
  void SetPaused(bool paused) { engine_.paused = paused; }

  // The mix: its format (the output device's, else 48 kHz stereo) and its OnRendered event,
  // which hands listeners (a recorder) what the listener hears, even without a device.
  AudioEngine& engine() { return engine_; }
  AudioFormat outputFormat();

  // Enabled sources in the order they were enabled.
  const std::vector<AudioSource*>& sources() const { return sources_; }
  // Without an enabled AudioListener nothing is heard, though time still runs.
  bool hasListener() const { return listeners_ > 0; }

  // Raised around each frame's step, so followers of a playhead see where it moved from and to.
  Event<> OnBeforeStep;
  Event<> OnAfterStep;

  // Called by the components as they are enabled and disabled.
  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  void AddListener() { ++listeners_; }
  void RemoveListener() { --listeners_; }

 private:
  void Step();
  // Picks up the AudioOutput service as it is now.
  void SyncOutput();

  World& world_;
  World::HookId hook_;
  AudioEngine engine_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioVoice*> voices_;
  double lastRealtime_;
  int listeners_ = 0;
};

}  // namespace lumora::engine
