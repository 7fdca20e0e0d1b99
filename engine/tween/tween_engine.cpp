/*
 * Owns the running tweens and advances them once per frame from a world hook. New tweens and
 * sequences wait in pending_ until the next Step moves them to active_, so their creator can still
 * configure them. Killing only marks a tween, and Step erases marked ones at its end. A tween put
 * into a sequence leaves both lists and is driven by that sequence alone.
 */
#include "engine/tween/tween_engine.h"

#include <algorithm>

#include "engine/core/world.h"

namespace lumora::engine {

// ---- sequence handle ----------------------------------------------------------------------

SequenceHandle& SequenceHandle::Append(const TweenHandle& tween) {
  // Adopt runs only while the sequence exists; otherwise the tween stays with the engine and plays
  // by itself.
  if (auto s = sequence_.lock()) s->Append(engine_->Adopt(tween));
  return *this;
}
SequenceHandle& SequenceHandle::Join(const TweenHandle& tween) {
  if (auto s = sequence_.lock()) s->Join(engine_->Adopt(tween));
  return *this;
}
SequenceHandle& SequenceHandle::Insert(float at, const TweenHandle& tween) {
  if (auto s = sequence_.lock()) s->Insert(at, engine_->Adopt(tween));
  return *this;
}
SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
  if (auto s = sequence_.lock()) s->AppendInterval(seconds);
  return *this;
}
SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
  if (auto s = sequence_.lock()) s->AppendCallback(std::move(callback));
  return *this;
}
SequenceHandle& SequenceHandle::InsertCallback(float at, std::function<void()> callback) {
  if (auto s = sequence_.lock()) s->InsertCallback(at, std::move(callback));
  return *this;
}

// ---- engine -------------------------------------------------------------------------------

TweenEngine::TweenEngine(World& world) : world_(&world) {
  hook_ = world.AddFrameHook(FrameStage::Tweens, [this] {
    const Time& t = world_->time();
    Step(t.deltaTime, t.unscaledDeltaTime);
  });
}

// The hook captures `this`, so it must be gone before the engine is. The world has to outlive the
// engine.
TweenEngine::~TweenEngine() { world_->RemoveFrameHook(hook_); }

TweenHandle TweenEngine::Add(std::shared_ptr<Tween> tween, float duration) {
  // A negative duration counts as zero, which completes at the first step after the delay.
  tween->duration = duration < 0.0f ? 0.0f : duration;
  pending_.push_back(tween);
  return TweenHandle(tween);
}

SequenceHandle TweenEngine::NewSequence() {
  auto sequence = std::make_shared<Sequence>();
  pending_.push_back(sequence);
  return SequenceHandle(sequence, this);
}

// Takes a tween out of the engine's lists; left there, it would be moved by both the engine and
// the sequence. The local shared_ptr keeps it alive once the lists let go. An expired handle
// yields null, which Sequence::Insert ignores.
std::shared_ptr<Tween> TweenEngine::Adopt(const TweenHandle& handle) {
  std::shared_ptr<Tween> tween = handle.lock();
  if (!tween) return nullptr;
  auto drop = [&](std::vector<std::shared_ptr<Tween>>& list) {
    list.erase(std::remove(list.begin(), list.end(), tween), list.end());
  };
  drop(pending_);
  drop(active_);
  return tween;
}

void TweenEngine::Step(float deltaTime, float unscaledDeltaTime) {
  // Done before the pass, so a tween created by a callback during this step first moves in the
  // next one.
  if (!pending_.empty()) {
    active_.insert(active_.end(), std::make_move_iterator(pending_.begin()),
                   std::make_move_iterator(pending_.end()));
    pending_.clear();
  }
  // Callbacks may create tweens (they go to pending_) or kill any tween (marked, skipped),
  // so active_ itself neither grows nor shrinks during the pass.
  const std::size_t count = active_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Tween& tween = *active_[i];
    if (tween.killed()) continue;
    if (!tween.TargetAlive()) {
      tween.Kill();
      continue;
    }
    tween.Goto(tween.elapsed() + (tween.unscaledTime ? unscaledDeltaTime : deltaTime));
    // Completion ends in a kill, so onKill follows onComplete and the erase below needs to look
    // for killed tweens only.
    if (tween.completed()) tween.Kill();
  }
  active_.erase(std::remove_if(active_.begin(), active_.end(),
                               [](const std::shared_ptr<Tween>& t) { return t->killed(); }),
                active_.end());
}

template <class F>
void TweenEngine::ForEachLive(F&& f) const {
  // Copies, because killing runs callbacks that may add tweens.
  for (const auto* list : {&active_, &pending_}) {
    // Taken per list, so tweens that callbacks add to pending_ while active_ is being walked are
    // visited too. The killed test is made at each tween's turn, as an earlier callback may have
    // ended it.
    const auto snapshot = *list;
    for (const auto& t : snapshot) {
      if (!t->killed()) f(*t);
    }
  }
}

int TweenEngine::Kill(const void* target, bool complete) {
  // Tweens without a target hold null, so a null argument would match all of those.
  if (!target) return 0;
  int killed = 0;
  ForEachLive([&](Tween& t) {
    if (t.target != target || t.killed()) return;
    // Complete has to come first, because it does nothing on a killed tween.
    if (complete) t.Complete();
    t.Kill();
    ++killed;
  });
  return killed;
}

void TweenEngine::KillAll(bool complete) {
  ForEachLive([&](Tween& t) {
    if (complete) t.Complete();
    t.Kill();
  });
}

bool TweenEngine::IsTweening(const void* target) const {
  if (!target) return false;
  // Pending tweens count as well, so this is true right after creation, before the first step.
  auto live = [&](const std::shared_ptr<Tween>& t) { return t->target == target && t->isActive(); };
  return std::any_of(active_.begin(), active_.end(), live) ||
         std::any_of(pending_.begin(), pending_.end(), live);
}

// A sequence counts as one, since its children are in neither list.
int TweenEngine::ActiveCount() const {
  auto live = [](const std::shared_ptr<Tween>& t) { return t->isActive(); };
  return static_cast<int>(std::count_if(active_.begin(), active_.end(), live) +
                          std::count_if(pending_.begin(), pending_.end(), live));
}

}  // namespace lumora::engine
