#pragma once

#include <string>
#include <vector>

#include "engine/animation/clip_data.h"
#include "engine/core/data_asset.h"
#include "engine/math/animation_curve.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// One authored curve: a number of an object below the animated root over time. Properties:
//   "position.x|y|z", "rotation.x|y|z" (Euler degrees), "scale.x|y|z"  local transform
//   "active"                        the object's active flag (on while the value is >= 0.5)
//   "material.NAME"                 a float of the renderer's own material ("_Fill")
//   "material.NAME.r|g|b|a"         one channel of a colour of it ("_Color.a")
//   "alpha"                         a canvas group's alpha, else the graphic's colour alpha
//   "color.r|g|b|a"                 one channel of a graphic's colour
//   "fill"                          an image's fill amount
struct ClipCurve {
  std::string path;  // "" is the animated root; "Panel/Icon" a descendant by names
  std::string property;
  AnimationCurve curve;
  static void Describe(TypeBuilder<ClipCurve>& t);
};

// A call an animator makes when its playback passes `time`: the method `function` of the
// components of the animator's object that content may call with no argument or one string.
struct AnimationEvent {
  float time = 0;
  std::string function;
  std::string parameter;
  static void Describe(TypeBuilder<AnimationEvent>& t);
};

// Curves over time that animators play: sampled transform tracks (from model files) and
// authored curves, with events at authored times.
class AnimationClip : public DataAsset {
 public:
  std::vector<TransformTrack> tracks;
  std::vector<ClipCurve> curves;
  std::vector<AnimationEvent> events;
  // Authored length in seconds; 0 takes the time of the last key of any track or curve.
  float authoredLength = 0;

  float length() const { return length_; }
  // Call after changing the tracks, curves or length in code (loading does it).
  void Refresh();

  void OnEnable() override { Refresh(); }
  static void Describe(TypeBuilder<AnimationClip>& t);

 private:
  float length_ = 0;
};

}  // namespace lumora::engine
