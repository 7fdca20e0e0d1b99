#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/routine.h"

namespace lumora::engine {

class Component;
class World;

struct RoutineRecord {
  std::uint64_t id = 0;
  Component* owner = nullptr;  // null for routines the engine runs on its own behalf
  const Liveness* ownerLife = nullptr;
  // Some frame of the chain uses an object other than the owner, which may die first.
  bool usesOthers = false;
  RoutineScheduler* scheduler = nullptr;
  Routine root;
  Routine::Handle leaf;  // the innermost routine of the chain, the one that is waiting
  bool running = false;
  bool stopped = false;
  bool finished = false;
};

// Runs every started routine of one world. Routines start at once, then resume in the
// frame's routine pass (step 6) or end-of-frame pass (step 10) as their waits allow.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Routine routine, Component* owner);
  // Stopping a routine while it runs takes effect at its next suspension.
  void Stop(RoutineHandle handle);
  void StopAll(Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  // Ends the frames whose objects were destroyed (see Routine::promise_type); a routine that
  // awaited one goes on in the next frame.
  void EndDeadFrames();

  void ResumeFramePass();
  void ResumeEndOfFramePass();

  World& world() const { return world_; }
  bool inEndOfFrame() const { return inEndOfFrame_; }
  std::size_t activeCount() const;

 private:
  void Resume(RoutineRecord& record);
  void End(RoutineRecord& record);
  bool EndDeadFrames(RoutineRecord& record);
  void NoteFrame(RoutineRecord& record, const Routine::promise_type& frame);
  friend class Routine;
  void Compact();
  // One pass over the live routines there were when it began, each with its wait.
  template <class Step>
  void Pass(Step&& step);

  World& world_;
  std::vector<std::unique_ptr<RoutineRecord>> records_;
  std::uint64_t nextId_ = 1;
  bool inEndOfFrame_ = false;
  int passDepth_ = 0;
  int recordsUsingOthers_ = 0;
};

}  // namespace lumora::engine
