#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/event.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace lumora::engine {

class World;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 deltaPosition;  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

struct Gyroscope {
  bool supported = false;
  bool enabled = false;
  Quaternion attitude;
  Vector3 rotationRate;
};

// The world's input (world.Global<Input>()). Devices, tests and scripted sessions inject
// events at any time; the frame's poll step applies them, so a frame sees one consistent
// state. Each touch changes phase at most once per frame: a press and release injected
// together read as Began in one frame and Ended in the next. The mouse acts as touch 0.
class Input {
 public:
  explicit Input(World& world);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // ---- injection
  void TouchDown(int fingerId, Vector2 position);
  void TouchMove(int fingerId, Vector2 position);
  void TouchUp(int fingerId);
  void TouchCancel(int fingerId);
  void MouseDown(Vector2 position) { TouchDown(0, position); }
  void MouseMove(Vector2 position);
  void MouseUp() { TouchUp(0); }
  void SetAcceleration(Vector3 a) { acceleration_ = a; }
  Gyroscope& gyro() { return gyro_; }

  // ---- reading (state of the current frame)
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }
  const Touch* FindTouch(int fingerId) const;
  bool GetMouseButton() const { return FindTouch(0) != nullptr; }
  bool GetMouseButtonDown() const;
  bool GetMouseButtonUp() const;
  Vector2 mousePosition() const { return mousePosition_; }
  Vector3 acceleration() const { return acceleration_; }
  const Gyroscope& gyro() const { return gyro_; }

  // Device vibration; counted and announced so tests and sessions can see it.
  void Vibrate();
  int vibrationCount() const { return vibrations_; }
  Event<> OnVibrate;

  // Applies the injected events; the world runs it first in the poll step.
  void Poll();

 private:
  enum class Kind { Down, Move, Up, Cancel };
  struct Pending {
    Kind kind;
    int fingerId;
    Vector2 position;
  };
  Touch* Find(int fingerId);

  World* world_;
  std::uint64_t hook_ = 0;
  std::vector<Touch> touches_;
  std::vector<Pending> pending_;
  Vector2 mousePosition_;
  Vector3 acceleration_{0, -1, 0};
  Gyroscope gyro_;
  int vibrations_ = 0;
};

}  // namespace lumora::engine
