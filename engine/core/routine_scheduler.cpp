/*
 * Runs coroutines as records, each with a root frame and a leaf, the innermost frame, which is the
 * one resumed. Start runs a routine to its first suspension; a wait is stored in the leaf's
 * promise, where the two frame passes test it before calling Resume. Awaiting a child moves the
 * leaf down, and its completion moves it back up. Ending takes steps: a record is marked finished
 * or stopped, End destroys its frames once it is not running, and Compact erases it outside any
 * pass.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace lumora::engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;

std::string Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

// ---- Routine plumbing -------------------------------------------------------------------

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& promise = h.promise();
  if (promise.parent) {
    if (promise.record) {
      // The leaf moves up before control does, so the next wait is read from the parent's frame.
      promise.record->leaf = Handle::from_address(promise.parent.address());
    }
    return promise.parent;
  }
  // Control returns to Resume with the frame still suspended at its end, so its stored error can
  // be read.
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& child = h_.promise();
  child.parent = parent;
  child.awaiter = this;
  child.record = parent.promise().record;
  parent.promise().wait = RoutineWait::Of(RoutineWait::Kind::Child);
  if (child.record) {
    child.record->leaf = h_;
    child.record->scheduler->NoteFrame(*child.record, child);
  }
  // Starts the child at once, in the same pass, rather than waiting for the scheduler.
  return h_;
}

void Routine::await_resume() {
  // The child's exception surfaces in its parent, which may catch it; uncaught, it climbs to the
  // root, where Resume logs it.
  if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

namespace detail {

void SetWait(Routine::Handle h, RoutineWait wait) {
  auto* record = h.promise().record;
  if (record) {
    wait.frame = record->scheduler->world().time().frameCount;
    wait.setInEndOfFrame = record->scheduler->inEndOfFrame();
  }
  h.promise().wait = std::move(wait);
}

double SchedulerTime(Routine::Handle h, bool realtime) {
  auto* record = h.promise().record;
  if (!record) return 0.0;
  const Time& t = record->scheduler->world().time();
  return realtime ? t.realtimeSinceStartup : t.time;
}

}  // namespace detail

// ---- Scheduler ---------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler(World& world) : world_(world) {}

RoutineScheduler::~RoutineScheduler() {
  for (auto& r : records_) r->root = Routine{};
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
  if (!routine.valid() || routine.done()) return {};
  auto record = std::make_unique<RoutineRecord>();
  record->id = nextId_++;
  record->owner = owner;
  record->ownerLife = owner ? owner->liveness().get() : nullptr;
  record->scheduler = this;
  record->leaf = routine.h_;
  routine.h_.promise().record = record.get();
  record->root = std::move(routine);
  RoutineRecord& r = *record;
  records_.push_back(std::move(record));
  // Counted before Resume, because a routine that finishes at once reaches End there, which lowers
  // the count.
  if (owner) ++owner->activeRoutines_;
  NoteFrame(r, r.root.h_.promise());
  const RoutineHandle handle{r.id};
  Resume(r);
  return handle;
}

void RoutineScheduler::Resume(RoutineRecord& record) {
  // A frame must not be destroyed while it executes. If the routine stops itself, End returns
  // early on this flag and the last line here completes the job.
  record.running = true;
  record.leaf.resume();
  record.running = false;
  if (record.root.done()) {
    if (auto error = record.root.h_.promise().error) {
      world_.log().Exception("Exception in routine" +
                             (record.owner ? " of '" + record.owner->name() + "'" : std::string{}) +
                             ": " + Describe(error));
    }
    record.finished = true;
  }
  if (record.finished || record.stopped) End(record);
}

void RoutineScheduler::NoteFrame(RoutineRecord& record, const Routine::promise_type& frame) {
  if (record.usesOthers) return;
  const Liveness* owner = record.ownerLife;
  if (!frame.AllUses([owner](const Liveness& life) { return &life == owner; })) {
    // Set once per record and never cleared, so the counter rises once here and falls once in End.
    // With no owner, any used object counts as another.
    record.usesOthers = true;
    ++recordsUsingOthers_;
  }
}

bool RoutineScheduler::EndDeadFrames(RoutineRecord& record) {
  if (record.running) return true;
  // The outermost frame whose objects died goes, and everything it awaits with it.
  Routine::Handle dead;
  for (Routine::Handle h = record.leaf; h;
       h = Routine::Handle::from_address(h.promise().parent.address())) {
    // The walk goes from leaf to root, so the last match is the outermost. If A awaits B, B awaits
    // C, and objects of B and C died, B is chosen and A continues.
    if (!h.promise().UsesAlive()) dead = h;
  }
  if (!dead) return true;
  if (!dead.promise().parent) {
    record.stopped = true;
    End(record);
    return false;
  }
  const Routine::Handle awaiting = Routine::Handle::from_address(dead.promise().parent.address());
  record.leaf = awaiting;
  dead.promise().awaiter->Destroy();
  // Replaces the Child wait, which neither pass resumes. The awaiting routine then finds an empty
  // handle in await_resume and continues without an exception.
  detail::SetWait(awaiting, RoutineWait::Of(RoutineWait::Kind::NextFrame));
  return true;
}

void RoutineScheduler::EndDeadFrames() {
  if (recordsUsingOthers_ == 0) return;
  // Indexed, because destructors run by ending a routine may start others and grow the vector.
  for (std::size_t i = 0; i < records_.size(); ++i) {
    RoutineRecord& r = *records_[i];
    if (r.usesOthers && !r.finished && !r.stopped) EndDeadFrames(r);
  }
}

void RoutineScheduler::End(RoutineRecord& record) {
  // An already moved root marks a record that has ended, which keeps both counters from being
  // lowered twice, even by a nested call from the destructors below.
  if (record.running || !record.root.valid()) return;
  if (record.owner) --record.owner->activeRoutines_;
  if (record.usesOthers) --recordsUsingOthers_;
  record.owner = nullptr;
  // Destroying the frame runs the routine's destructors, which may start or stop routines.
  Routine dying = std::move(record.root);
  dying = Routine{};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle) return;
  for (auto& r : records_) {
    if (r->id == handle.id) {
      if (r->finished || r->stopped) return;
      r->stopped = true;
      End(*r);
      return;
    }
  }
}

void RoutineScheduler::StopAll(Component* owner) {
  if (!owner || owner->activeRoutines_ == 0) return;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    RoutineRecord& r = *records_[i];
    if (r.owner == owner && !r.finished && !r.stopped) {
      r.stopped = true;
      End(r);
    }
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return std::any_of(records_.begin(), records_.end(), [&](const auto& r) {
    return r->id == handle.id && !r->finished && !r->stopped;
  });
}

std::size_t RoutineScheduler::activeCount() const {
  return static_cast<std::size_t>(std::count_if(
      records_.begin(), records_.end(), [](const auto& r) { return !r->finished && !r->stopped; }));
}

template <class Step>
void RoutineScheduler::Pass(Step&& step) {
  // Routines started during the pass wait for the next one.
  const std::size_t count = records_.size();
  ++passDepth_;
  for (std::size_t i = 0; i < count; ++i) {
    RoutineRecord& r = *records_[i];
    if (r.finished || r.stopped) continue;
    if (r.usesOthers && !EndDeadFrames(r)) continue;
    step(r, r.leaf.promise().wait);
  }
  // Lowered before Compact, which does nothing while any pass is still indexing the records.
  --passDepth_;
  Compact();
}

void RoutineScheduler::ResumeFramePass() {
  const Time& t = world_.time();
  Pass([&](RoutineRecord& r, RoutineWait& w) {
    // A wait set in frame 10 is skipped until the count reaches 11, even one of zero seconds.
    if (w.frame >= t.frameCount) return;
    bool ready = false;
    switch (w.kind) {
      case RoutineWait::Kind::NextFrame:
        ready = true;
        break;
      case RoutineWait::Kind::Seconds:
        ready = t.time + kTimeEpsilon >= w.until;
        break;
      case RoutineWait::Kind::Realtime:
        ready = t.realtimeSinceStartup + kTimeEpsilon >= w.until;
        break;
      case RoutineWait::Kind::Until:
        // The predicate may stop this very routine; its frame, which holds the predicate,
        // stays until the call is over.
        r.running = true;
        ready = !w.predicate || w.predicate();
        r.running = false;
        break;
      default:
        break;
    }
    if (r.stopped) {
      End(r);
    } else if (ready && !r.finished) {
      // Cleared before resuming, since the routine may store its next wait in this same place.
      w = RoutineWait{};
      Resume(r);
    }
  });
}

void RoutineScheduler::ResumeEndOfFramePass() {
  const long long frame = world_.time().frameCount;
  inEndOfFrame_ = true;
  Pass([&](RoutineRecord& r, RoutineWait& w) {
    if (w.kind != RoutineWait::Kind::EndOfFrame) return;
    // A wait set earlier in frame 7 resumes at the end of frame 7; one set during that
    // end-of-frame pass resumes in frame 8.
    if (w.frame == frame && w.setInEndOfFrame) return;
    w = RoutineWait{};
    Resume(r);
  });
  inEndOfFrame_ = false;
}

void RoutineScheduler::Compact() {
  if (passDepth_ > 0) return;
  std::erase_if(records_, [](const std::unique_ptr<RoutineRecord>& r) {
    return (r->finished || r->stopped) && !r->running && !r->root.valid();
  });
}

}  // namespace lumora::engine
