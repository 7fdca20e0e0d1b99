#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "dancer_fixture.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator_controller.h"
#include "engine/math/vector.h"

namespace lumora::platform::testing {
namespace {

using engine::Vector3;

constexpr float kBeat = 0.6f;  // seconds: the music runs at 100 BPM
constexpr const char* kDefaultState = "ShakuDancerAnimations";
const std::vector<std::string> kMoves = {"Idle", "ArmsOut", "ArmsOverHead", "ShakaShaking",
                                         "ShakaToEar"};

Vector3 At(engine::Animator& a, const char* bone) {
  engine::SceneObject* o = nullptr;
  a.sceneObject().VisitPreOrder(true, [&](const engine::SceneObject& s) {
    if (s.name() == bone) o = const_cast<engine::SceneObject*>(&s);
    return o == nullptr;
  });
  if (!o) throw std::runtime_error(std::string("no bone ") + bone);
  return o->transform().position();
}

TEST_F(DancerContentTest, EveryMoveIsASeamlessLoopOfWholeBeats) {
  for (std::size_t i = 0; i < kDancers.size(); ++i) {
    for (const std::string& move : kMoves) {
      SCOPED_TRACE(std::string(kDancers[i].name) + " " + move);
      const auto* clip = dynamic_cast<const engine::AnimationClip*>(
          world.assets().Find(modelAddress[i] + "/clips/" + move));
      ASSERT_TRUE(clip);
      const float beats = clip->length() / kBeat;
      EXPECT_NEAR(beats, std::round(beats), 1e-3f) << clip->length() << " s";
      EXPECT_GE(std::round(beats), 2.0f);
      // The last key is the first again, so the loop shows no jump.
      for (const engine::TransformTrack& track : clip->tracks) {
        float first[4] = {}, last[4] = {};
        track.Sample(0, first);
        track.Sample(clip->length(), last);
        float same = 0;
        for (int k = 0; k < track.width(); ++k) same += first[k] * last[k];
        if (track.width() == 4) {
          EXPECT_NEAR(std::abs(same), 1.0f, 1e-4f) << track.path;
        } else {
          for (int k = 0; k < 3; ++k) EXPECT_NEAR(first[k], last[k], 1e-4f) << track.path;
        }
      }
    }
  }
}

TEST_F(DancerContentTest, TheControllerStartsInTheDefaultStateAndEveryTriggerReachesItsMove) {
  for (const DancerFiles& d : kDancers) {
    SCOPED_TRACE(d.name);
    const auto* controller =
        dynamic_cast<const engine::AnimatorController*>(world.assets().Find(d.controllerAddress));
    ASSERT_TRUE(controller);
    for (const std::string& move : kMoves) {
      bool found = false;
      for (const auto& p : controller->parameters) {
        found |= p.name == move && p.type == engine::AnimatorParameterType::Trigger;
      }
      EXPECT_TRUE(found) << "trigger " << move;
    }
    engine::Animator& animator = Dancer(d);
    runner.RunFrame();
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).name, kDefaultState);
    // From every move to every other one; "Idle" leads back to the default state.
    for (const std::string& from : kMoves) {
      for (const std::string& to : kMoves) {
        animator.SetTrigger(from);
        runner.RunFrames(12);  // 0.2 s: past the cross-fade
        animator.SetTrigger(to);
        runner.RunFrames(12);
        EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).name, to == "Idle" ? kDefaultState : to)
            << "from " << from;
      }
    }
  }
}

// A move trigger set again while the move plays (every on-beat tap does) must not wait and
// pull the dancer back into the move after it has gone idle; and "Idle" set in the same frame
// as a move (a reset while dancing) wins.
TEST_F(DancerContentTest, NoTriggerIsLeftOverForLater) {
  for (const DancerFiles& d : kDancers) {
    SCOPED_TRACE(d.name);
    engine::Animator& animator = Dancer(d);
    animator.SetTrigger("ArmsOut");
    runner.RunFrames(20);
    animator.SetTrigger("ArmsOut");
    runner.RunFrames(20);
    animator.SetTrigger("Idle");
    runner.RunFrames(40);
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).name, kDefaultState);

    animator.SetTrigger("ShakaShaking");
    animator.SetTrigger("Idle");
    animator.Play(kDefaultState, 0, 0);
    runner.RunFrames(40);
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).name, kDefaultState);
  }
}

// What a person sees of each move, measured on the posed skeleton (metres; the dancer stands
// at the origin, 1.8 m tall to the top of the head, facing +z) at four points of its loop.
TEST_F(DancerContentTest, TheMovesLookAsTheyAreNamed) {
  struct Pose {
    Vector3 handL, handR, head, hips, footL, footR;
  };
  struct Case {
    const char* state;
    std::function<void(const Pose& idle, const Pose& p)> check;
  };
  const std::vector<Case> cases = {
      {kDefaultState,
       [](const Pose& idle, const Pose& p) {
         // Feet planted, hands low.
         EXPECT_LT(Vector3::Distance(p.footL, idle.footL), 0.03f);
         EXPECT_LT(Vector3::Distance(p.footR, idle.footR), 0.03f);
         EXPECT_LT(std::max(p.handL.y, p.handR.y), p.hips.y + 0.1f);
       }},
      {"ArmsOut",
       [](const Pose&, const Pose& p) {
         // Wide on the beat, crossed in front between beats: the hands always move far.
         EXPECT_TRUE(std::abs(p.handL.x - p.handR.x) > 1.1f || p.handL.z > 0.2f);
       }},
      {"ArmsOverHead",
       [](const Pose&, const Pose& p) {
         EXPECT_GT(std::min(p.handL.y, p.handR.y), p.head.y + 0.2f);
       }},
      {"ShakaShaking",
       [](const Pose& idle, const Pose& p) {
         EXPECT_LT(p.hips.y, idle.hips.y - 0.08f);          // low in the knees
         EXPECT_GT(std::min(p.handL.z, p.handR.z), 0.15f);  // forearms forward
       }},
      {"ShakaToEar",
       [](const Pose&, const Pose& p) {
         // One hand up beside the head (the head's node is at the base of the skull), the
         // other down at the waist.
         const Vector3& up = p.handL.y > p.handR.y ? p.handL : p.handR;
         const Vector3& down = p.handL.y > p.handR.y ? p.handR : p.handL;
         EXPECT_LT(Vector3::Distance(up, p.head), 0.2f);
         EXPECT_LT(std::abs(up.y - p.head.y), 0.1f);
         EXPECT_LT(down.y, p.hips.y + 0.3f);
         EXPECT_LT(Vector3::Distance(down, p.hips), 0.35f);
       }},
  };
  for (const DancerFiles& d : kDancers) {
    engine::Animator& animator = Dancer(d);
    animator.speed = 0;
    auto pose = [&](const char* state, float t) {
      animator.Play(state, 0, t);
      runner.RunFrame();
      return Pose{At(animator, "Hand.L"), At(animator, "Hand.R"), At(animator, "Head"),
                  At(animator, "Hips"),   At(animator, "Foot.L"), At(animator, "Foot.R")};
    };
    const Pose idle = pose(kDefaultState, 0);
    for (const Case& c : cases) {
      for (const float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
        SCOPED_TRACE(std::string(d.name) + " " + c.state + " at " + std::to_string(t));
        c.check(idle, pose(c.state, t));
      }
    }
  }
}

}  // namespace
}  // namespace lumora::platform::testing
