#pragma once

#include <array>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/services/face_tracking.h"

namespace lumora {

// The mouth-open test shared by the mouth trackers: the vertical gap between the middle of the
// upper and the lower inner lip, in landmark units (pixels of the camera image).
class MouthOpenTest {
 public:
  static constexpr int MiddleTopLipOffset = 122;
  static constexpr int MiddleBottomLipOffset = 130;

  float MouthOpenThreshold = 8.0f;
  std::array<float, 3> _topLipYPoints{};
  std::array<float, 3> _btmLipYPoints{};
  std::array<float, 3> YPointDistances{};

  // Reads one frame result: true when the first face's mouth is open in it. A frame without
  // a face-recognition result clears the stored one.
  bool Read(const engine::FaceFrame& frame, engine::FaceError& error);
  // The last frame result with a face, if the latest one had any.
  const std::optional<engine::FaceFrame>& frame() const { return frame_; }
  const std::array<float, engine::kFaceLandmarkCount * 2>& landmarks() const { return landmarks_; }

 private:
  std::optional<engine::FaceFrame> frame_;
  std::array<float, engine::kFaceLandmarkCount * 2> landmarks_{};
};

// A component that raises its class's OnMouthOpen on every frame result in which the mouth is
// open, while subscribed: authored wiring calls Init and Dispose (destruction disposes too).
template <class Self>
class MouthTrackingBase : public engine::Component {
 public:
  static inline engine::Event<> OnMouthOpen;

  float MouthOpenThreshold = 8.0f;

  void Init() {
    if (subscription_) return;
    tracker_ = engine::GetService<engine::FaceTracking>(world());
    if (!tracker_) return log().Error("[Face] no face tracker to follow the mouth");
    if (const unsigned features = featuresNeeded()) {
      engine::FaceError error;
      tracker_->EnableFeatures(features, error);
      if (error) return log().Error("[Face] " + error.message);
    }
    subscription_ = tracker_->OnFrameResult.Add([this](const engine::FaceFrame& f) { Handle(f); });
    remover_ = tracker_->OnFrameResult.RemoverFor(subscription_);
  }
  void Dispose() {
    if (subscription_) remover_();
    subscription_ = {};
  }
  const MouthOpenTest& test() const { return test_; }
  bool subscribed() const { return static_cast<bool>(subscription_); }

  void OnDestroy() override { Dispose(); }

 protected:
  // Recognizer features the tracker reads beyond the landmarks.
  virtual unsigned featuresNeeded() const { return 0; }
  // Work a tracker does before the test; false aborts the frame.
  virtual bool BeforeTest(const engine::FaceFrame&) { return true; }
  engine::FaceTracking* tracker() const { return tracker_; }

 private:
  void Handle(const engine::FaceFrame& frame) {
    if (!BeforeTest(frame)) return;
    engine::FaceError error;
    test_.MouthOpenThreshold = MouthOpenThreshold;
    if (test_.Read(frame, error)) OnMouthOpen.Raise();
  }

  engine::FaceTracking* tracker_ = nullptr;
  engine::EventToken subscription_;
  engine::Event<const engine::FaceFrame&>::Remover remover_;
  MouthOpenTest test_;
};

}  // namespace lumora
