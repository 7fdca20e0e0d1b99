#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace lumora::engine {

// A timeline of tweens and callbacks that plays as one tween. Its items play forward only;
// a looping sequence restarts (yoyo is not supported) and replays its tweens from the values
// they read the first time. The sequence's own ease is always linear.
class Sequence final : public Tween {
 public:
  Sequence() { ease = Ease::Linear; }

  // Places an already created tween at `at` seconds; the sequence takes it over.
  void Insert(float at, std::shared_ptr<Tween> tween);
  void Append(std::shared_ptr<Tween> tween) {
    lastStart_ = duration;
    Insert(duration, std::move(tween));
  }
  // At the start of the item appended or inserted last.
  void Join(std::shared_ptr<Tween> tween) { Insert(lastStart_, std::move(tween)); }
  void AppendInterval(float seconds);
  void InsertCallback(float at, std::function<void()> callback);
  void AppendCallback(std::function<void()> callback) {
    InsertCallback(duration, std::move(callback));
  }

  bool Contains(const Tween& tween) const;
  void Rewind() override;

 protected:
  void Render(int loop, float fraction) override;
  void OnKilled() override;

 private:
  struct Item {
    float at;
    std::shared_ptr<Tween> tween;
    std::function<void()> callback;
    bool fired = false;
  };
  void PlayTo(double time);

  std::vector<Item> items_;
  float lastStart_ = 0.0f;
  int shownLoop_ = -1;
};

}  // namespace lumora::engine
