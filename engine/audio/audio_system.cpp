/*
 * Drives the audio engine from a frame hook, feeding it the registered sources and the real time
 * since the last step.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/core/services.h"

namespace lumora::engine {

AudioSystem::AudioSystem(World& world)
    : world_(world),
      hook_(world.AddFrameHook(FrameStage::Poll, [this] { Step(); })),
      lastRealtime_(world.time().realtimeSinceStartup) {}

AudioSystem::~AudioSystem() { world_.RemoveFrameHook(hook_); }

void AudioSystem::Register(AudioSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
    sources_.push_back(&source);
  }
}

void AudioSystem::Unregister(AudioSource& source) { std::erase(sources_, &source); }

void AudioSystem::SyncOutput() {
  AudioOutput* output = GetService<AudioOutput>(world_);
  // Set only on a change, because SetOutput discards the carried fraction of a frame.
  if (output != engine_.output()) engine_.SetOutput(output);
}

AudioFormat AudioSystem::outputFormat() {
  SyncOutput();
  return engine_.format();
}

void AudioSystem::Step() {
  SyncOutput();

  const double now = world_.time().realtimeSinceStartup;
  const double elapsed = now - lastRealtime_;
  lastRealtime_ = now;
  OnBeforeStep.Raise();
  // Copied after OnBeforeStep, so a source enabled by one of its handlers joins this step.
  voices_.assign(sources_.begin(), sources_.end());
  engine_.Step(elapsed, voices_, hasListener());
  OnAfterStep.Raise();
}

}  // namespace lumora::engine
