#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/tween/sequence.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/value_tween.h"

namespace lumora::engine {

class World;

class SequenceHandle : public TweenHandle {
 public:
  SequenceHandle() = default;
  SequenceHandle(std::weak_ptr<Sequence> sequence, class TweenEngine* engine)
      : TweenHandle(sequence), sequence_(std::move(sequence)), engine_(engine) {}

  // Each takes the tween over from the engine: it then plays only as part of the sequence.
  SequenceHandle& Append(const TweenHandle& tween);
  SequenceHandle& Join(const TweenHandle& tween);
  SequenceHandle& Insert(float at, const TweenHandle& tween);
  SequenceHandle& AppendInterval(float seconds);
  SequenceHandle& AppendCallback(std::function<void()> callback);
  SequenceHandle& InsertCallback(float at, std::function<void()> callback);

 private:
  std::weak_ptr<Sequence> sequence_;
  TweenEngine* engine_ = nullptr;
};

// The world's tweens (world.Global<TweenEngine>()), advanced once per frame at the tween step.
// A tween created at any point plays from the next tween step on: one created in Update moves
// in the same frame, one created by a tween's callback waits for the next frame.
class TweenEngine {
 public:
  explicit TweenEngine(World& world);
  ~TweenEngine();
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  template <class T>
  TweenHandle To(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    return Add(std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end), duration);
  }
  TweenHandle Add(std::shared_ptr<Tween> tween, float duration);
  SequenceHandle NewSequence();

  // Advances every tween; the world calls it at the tween step with the frame's deltas.
  void Step(float deltaTime, float unscaledDeltaTime);

  // Kills the tweens whose target is `target` (the pose stays where it is); with complete,
  // each first jumps to its end and runs OnComplete. Returns how many were killed.
  int Kill(const void* target, bool complete = false);
  void KillAll(bool complete = false);
  bool IsTweening(const void* target) const;
  // Tweens that are neither completed nor killed, sequences counted once.
  int ActiveCount() const;

  // Shakes draw from this generator; seed it for repeatable shakes.
  void SetRandomSeed(std::uint32_t seed) { random_.seed(seed); }
  std::mt19937& random() { return random_; }

  // Removes the tween from the engine's own lists so a sequence can own it.
  std::shared_ptr<Tween> Adopt(const TweenHandle& handle);

 private:
  template <class F>
  void ForEachLive(F&& f) const;

  World* world_;
  std::uint64_t hook_ = 0;
  std::vector<std::shared_ptr<Tween>> active_;
  std::vector<std::shared_ptr<Tween>> pending_;
  std::mt19937 random_{5489u};
};

}  // namespace lumora::engine
