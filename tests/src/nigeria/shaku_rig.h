/*
 * Builds the dance challenge for its tests and gives them ways to drive and read it. The
 * constructor wires everything in an inactive hierarchy, and Wake then switches it on, so
 * components start with their fields filled in. Input goes in as taps, which place the playhead
 * and then go through the button or straight to the beat logic, or as track events raised by hand.
 * Results come out of shared data, pending triggers and logged toasts; reading a trigger or the
 * toasts also clears them, so the order of reads matters.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_support.h"
#include "engine/audio/music_timing_source.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "src/experience/experience_unlock_reward_button.h"
#include "src/framework/data_assets.h"
#include "src/framework/state_machine.h"
#include "src/nigeria/shaku_beat_logic.h"
#include "src/nigeria/shaku_challenge.h"
#include "src/nigeria/shaku_controls.h"
#include "src/nigeria/shaku_countdown.h"
#include "src/nigeria/shaku_dancer.h"
#include "src/nigeria/shaku_feedback.h"
#include "src/nigeria/shaku_move_container.h"
#include "src/nigeria/shaku_moves.h"
#include "src/nigeria/shaku_track.h"

namespace lumora::testing {

// The dance challenge built by hand: the shared assets, a silent 60 s music clip at 1 kHz and
// 120 BPM (500 samples a beat) whose playhead the test sets, the button, three cards, the
// moves panel, the dancer with its hit marker and the continue button. Animators carry
// controllers that only declare their triggers, so a pending trigger reads as a set bool.
// Without the manager registry, toasts are log lines ("ShowToast KEY", "HideToast ").
class ShakuRig : public ::testing::Test {
 protected:
  // 120 beats a minute are 2 a second, and 1000 samples / 2 = 500. It must change together with
  // the tempo or sample rate set in the constructor.
  static constexpr int kSamplesPerBeat = 500;

  ShakuRig() {
    auto& db = world.assets();
    machine = &db.Create<StateMachine>("machine");
    for (State** s : {&init, &start, &unlock1, &unlock2, &unlock3, &complete}) {
      *s = &db.Create<State>("");
    }
    // In the order a full game passes through them.
    machine->states = {init, start, unlock1, unlock2, unlock3, complete};
    machine->defaultState = init;
    for (auto*& m : moves) m = &db.Create<BoolData>("");
    // Three accepted taps earn a move, which is why progress goes up in thirds.
    beatsTarget = Float(3);
    bias = Float(0.25f);
    autoRestore = Float(2);
    progress = Float(0);
    speed = Float(1);
    startDelay = Float(0.5f);
    tutorialDelay = Float(0.5f);
    tutorialDuration = Float(3);
    messageDuration = Float(1);
    messageDelay = Float(0.25f);
    fillSpeed = Float(0.2f);
    panelSpeed = Float(0.1f);
    selection = &db.Create<IntData>("");
    ease = &db.Create<EaseData>("");

    // 60 s at 2 beats a second hold 120 beats, so taps have to be placed before beat 120.
    clip = static_cast<engine::AudioClip*>(
        db.Add(engine::test::MakeConstant("music", 60.0, 0.0f, 1000)));
    timing = &db.Create<engine::MusicTiming>("timing");
    timing->clip = clip;
    timing->tempo = engine::TempoMap::FromBpm(120, 1000);

    root = &world.CreateObject("Challenge");
    // Nothing wakes until Wake, so the builders can fill in references in several steps and a test
    // can still change fields.
    root->SetActive(false);
    // The order matters, as later builders copy pointers made by earlier ones: the beat logic, the
    // button and the dancer need the music, and the button, the cards and the dancer need the
    // challenge. Swapped, they would be handed null.
    BuildMusic();
    BuildChallenge();
    BuildControls();
    BuildCards();
    BuildDancer();
  }

  // Values that the components should find at start-up, such as a tempo or a default, are set
  // before this call.
  void Wake() {
    root->SetActive(true);
    runner.RunFor(0.2);  // past the challenge's settling delay, into the reset state
  }

  // Sets the default along with the value, so restoring the default brings back the same number.
  engine::Ref<FloatData> Float(float v) {
    auto& f = world.assets().Create<FloatData>("");
    f.DefaultValue = f.Value = v;
    return &f;
  }

  // The single state has no transitions, so no transition uses up a trigger and it stays set until
  // Took clears it. That state bears the dancer's default name, which the dancer's tests look for;
  // the other animators simply share the layout.
  engine::AnimatorController& Controller(std::vector<std::string> triggers) {
    auto& c = world.assets().Create<engine::AnimatorController>("");
    for (auto& name : triggers) c.parameters.push_back({name});
    engine::AnimatorLayer layer;
    engine::AnimatorState state;
    state.name = SHAKU_DANCER_DEFAULT_STATE;
    layer.states.push_back(state);
    c.layers.push_back(layer);
    return c;
  }

  engine::Animator& AddAnimator(engine::SceneObject& o, std::vector<std::string> triggers) {
    auto& a = o.AddComponent<engine::Animator>();
    // Each animator gets a controller of its own, since the trigger lists differ from object to
    // object.
    a.controller = &Controller(std::move(triggers));
    return a;
  }

  void BuildMusic() {
    engine::SceneObject& o = world.CreateObject("Music", root);
    source = &o.AddComponent<engine::AudioSource>();
    // Off, so that activating the hierarchy does not start the clip and carry the playhead away
    // from where a test put it.
    source->playOnAwake = false;
    source->clip = clip;
    music = &o.AddComponent<engine::MusicTimingSource>();
    music->audioSource = source;
    music->timing = timing;
  }

  void BuildChallenge() {
    // These three are created before any wiring because the challenge and the beat logic point at
    // each other.
    challenge = &root->AddComponent<ShakuChallenge>();
    beat = &root->AddComponent<ShakuBeatLogic>();
    countdown = &root->AddComponent<ShakuCountdown>();
    challenge->stateMachine = machine;
    challenge->stateInit = init;
    challenge->stateStart = start;
    challenge->stateUnlock1 = unlock1;
    challenge->stateUnlock2 = unlock2;
    challenge->stateUnlock3 = unlock3;
    challenge->stateComplete = complete;
    challenge->shakuBeatLogic = beat;
    challenge->shakuCountdown = countdown;
    challenge->move1 = moves[0];
    challenge->move2 = moves[1];
    challenge->move3 = moves[2];
    challenge->startDelay = startDelay;
    challenge->tutorialDelay = tutorialDelay;
    challenge->tutorialDuration = tutorialDuration;
    challenge->messageDuration = messageDuration;
    challenge->messageDelay = messageDelay;
    // The copies are distinct words because the log prints them as they are and the tests match
    // whole lines.
    challenge->TUTORIAL_COPY = "TUTORIAL";
    challenge->UNLOCK_1_COPY = "UNLOCK_1";
    challenge->NEXT_UNLOCK_1_COPY = "NEXT_UNLOCK_1";
    challenge->UNLOCK_2_COPY = "UNLOCK_2";
    challenge->UNLOCK_3_COPY = "UNLOCK_3";
    challenge->WELLDONE_COPY = "WELLDONE";
    challenge->CONTINUE_COPY = "CONTINUE";
    challenge->startButton = &world.CreateObject("Start", root);

    engine::SceneObject& button = world.CreateObject("Continue", root);
    complete_ = &button.AddComponent<ExperienceUnlockRewardButton>();
    completeAnimator = &AddAnimator(button, {"Show", "Hide"});
    complete_->animator = completeAnimator;
    challenge->completeButton = complete_;

    beat->shakuChallenge = challenge;
    beat->selectedAnimationData = selection;
    beat->sensorProgressData = progress;
    beat->musicTimingSource = music;
    beat->beatsTarget = beatsTarget;
    beat->biasThreshold = bias;
    beat->autoRestoreTime = autoRestore;

    // Spoken in this order, on pulses 3, 5, 7 and 9 of a started countdown.
    countdown->COUNTDOW_3_COPY = "THREE";
    countdown->COUNTDOW_2_COPY = "TWO";
    countdown->COUNTDOW_1_COPY = "ONE";
    countdown->COUNTDOW_GO_COPY = "GO";
  }

  void BuildControls() {
    engine::SceneObject& o = world.CreateObject("Button", root);
    controls = &o.AddComponent<ShakuControls>();
    controls->rectTransform = &o.AddComponent<engine::RectTransform>();
    controls->tweenSpeed = panelSpeed;
    controls->shakuChallenge = challenge;
    controls->shakuCountdown = countdown;
    controls->musicTimingSource = music;
    controls->animator = &AddAnimator(o, {"Press"});
    controls->animatorSpeed = speed;
    // The two colours differ in green and blue, so the face alone tells a press from rest.
    controls->defaultColor = engine::Color{1, 1, 1, 1};
    controls->pressColor = engine::Color{1, 0.5f, 0, 1};
    controls->image = &o.AddComponent<engine::Image>();
    engine::SceneObject& iconObject = world.CreateObject("Icon", &o);
    iconObject.AddComponent<engine::RectTransform>();
    controls->icon = &iconObject.AddComponent<engine::Image>();
    controls->mask = &world.CreateObject("Ring", &o).AddComponent<engine::RectTransform>();
    // The sprites are empty but separate assets, so a test tells by identity which icon is up.
    for (auto* s : {&controls->iconSprite1, &controls->iconSprite2, &controls->iconSprite3}) {
      *s = &world.assets().Create<engine::Sprite>("");
    }
    // The button and the challenge point at each other; this half has to wait until the button
    // exists.
    challenge->shakuControls = controls;
  }

  void BuildCards() {
    engine::SceneObject& panel = world.CreateObject("Moves", root);
    movesPanel = &panel.AddComponent<ShakuMoves>();
    movesPanel->rectTransform = &panel.AddComponent<engine::RectTransform>();
    movesPanel->rectTransform->SetSizeDelta({600, 200});
    movesPanel->shakuChallenge = challenge;
    movesPanel->startDelay = startDelay;
    movesPanel->tweenSpeed = panelSpeed;
    // The state in which each card fills is the one before its move's own unlock: card 1 fills in
    // start, card 2 in unlock1 and card 3 in unlock2.
    State* earnedIn[] = {start, unlock1, unlock2};
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject& o = world.CreateObject("Card" + std::to_string(i + 1), &panel);
      o.AddComponent<engine::RectTransform>();
      auto& card = o.AddComponent<ShakuMoveContainer>();
      card.shakuChallenge = challenge;
      card.moveData = moves[i];
      card.imageUnlocked = &o.AddComponent<engine::Image>();
      card.animator = &AddAnimator(o, {"Show", "Hide"});
      card.animatorSpeed = speed;
      card.sensorProgressData = progress;
      card.stateMachine = machine;
      card.progressState = earnedIn[i];
      card.tweenEase = ease;
      card.tweenSpeed = fillSpeed;
      cards[i] = &card;
    }
  }

  void BuildDancer() {
    engine::SceneObject& o = world.CreateObject("Dancer", root);
    dancer = &o.AddComponent<ShakuDancer>();
    dancer->shakuChallenge = challenge;
    dancer->selectedAnimationData = selection;
    dancerAnimator = &AddAnimator(o, {"Idle", "ArmsOut", "ArmsOverHead", "ShakaShaking"});
    dancer->animator = dancerAnimator;
    dancer->animatorSpeed = speed;
    dancer->musicTimingSource = music;
    // No two positions are alike, so the marker's place alone tells which point it was sent to.
    // The order must match the points listed below.
    const engine::Vector3 places[] = {{0, 0.2f, 0}, {0, 1.9f, 0}, {0.4f, 1.4f, 0}};
    engine::Ref<engine::SceneObject>* points[] = {&dancer->feedbackLegTransform,
                                                  &dancer->feedbackArmsOverHeadTransform,
                                                  &dancer->feedbackShakaShakingTransform};
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject& p = world.CreateObject("Point" + std::to_string(i + 1), &o);
      p.transform().SetLocalPosition(places[i]);
      *points[i] = &p;
    }
    // A child of the dancer like the points, so its local position can be compared with theirs
    // directly.
    engine::SceneObject& marker = world.CreateObject("Marker", &o);
    feedback = &marker.AddComponent<ShakuFeedback>();
    feedbackAnimator = &AddAnimator(marker, {"Show"});
    feedback->animator = feedbackAnimator;
    dancer->feedbackCircle = feedback;
  }

  // Puts the music's playhead at `beat` (seeking fires no event).
  void SetBeat(double beat) {
    // Beat 12.5 becomes sample 6250. Rounding keeps a product that falls just short of a whole
    // sample from landing one sample early.
    source->SetTimeSamples(static_cast<std::int64_t>(std::llround(beat * kSamplesPerBeat)));
  }
  // One press and release of the button at `beat`.
  void TapAt(double beat) {
    SetBeat(beat);
    engine::PointerEventData e;
    // No frame runs between press and release, so what a test reads straight after a tap was done
    // within these two calls.
    controls->OnPointerDown(e);
    controls->OnPointerUp(e);
  }
  // Judges one tap at `beat` directly, as the button would have it judged.
  bool Judge(double beat) {
    SetBeat(beat);
    bool result = false;
    // The answer has to come before OnTapped returns, as it is written to a local. If none came,
    // the tap would read as a miss.
    beat_().OnTapped([&result](bool r) { result = r; });
    return result;
  }
  // Judge has a parameter named beat that hides the member; this reaches the member from there.
  ShakuBeatLogic& beat_() { return *beat; }
  // Raised directly on the source's event, so listeners hear it without any playback and the
  // playhead stays where SetBeat left it.
  void RaiseTrack(engine::MusicEvent e) { music->OnMusicEvent(SHAKU_TRACK_EVENT_ID).Raise(e); }
  void RaiseText(const std::string& text) { RaiseTrack({0, 0, text}); }
  void Pulses(int n) {
    for (int i = 0; i < n; ++i) RaiseText("pulse");
  }
  // Takes (and clears) a pending trigger.
  static bool Took(engine::Animator& a, const std::string& trigger) {
    // Since the trigger is cleared, a second call answers only for what was set after the first.
    // Tests also call this and drop the result, to drain leftovers.
    const bool set = a.GetBool(trigger);
    a.ResetTrigger(trigger);
    return set;
  }
  // Judged by the button's scale, not the moves panel's. During a tween the answer flips at 0.5,
  // so tests let the transition run before asking.
  bool PanelShown() const { return controls->transform().localScale().x > 0.5f; }
  // Toasts asked for since the last call, as the log writes them.
  std::vector<std::string> Toasts() {
    std::vector<std::string> out;
    for (const auto& e : logs.entries()) {
      // Searching backwards from position 0 can match only at the start of the text, which makes
      // this a prefix test.
      if (e.text.rfind("ShowToast ", 0) == 0 || e.text.rfind("HideToast", 0) == 0) {
        out.push_back(e.text);
      }
    }
    // Drops every captured entry, not only the toasts, so other log lines must be read before this
    // call.
    logs.Clear();
    return out;
  }

  // Declared first because the world reference and the log capture below are initialised from it,
  // in declaration order.
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::LogCapture logs{world.log()};
  StateMachine* machine = nullptr;
  State *init = nullptr, *start = nullptr, *unlock1 = nullptr, *unlock2 = nullptr,
        *unlock3 = nullptr, *complete = nullptr;
  // Index i stands for move i + 1, and cards[i] is given the flag at the same index.
  BoolData* moves[3] = {};
  engine::Ref<FloatData> beatsTarget, bias, autoRestore, progress, speed, startDelay, tutorialDelay,
      tutorialDuration, messageDuration, messageDelay, fillSpeed, panelSpeed;
  IntData* selection = nullptr;
  EaseData* ease = nullptr;
  engine::AudioClip* clip = nullptr;
  engine::MusicTiming* timing = nullptr;
  engine::SceneObject* root = nullptr;
  engine::AudioSource* source = nullptr;
  engine::MusicTimingSource* music = nullptr;
  ShakuChallenge* challenge = nullptr;
  ShakuBeatLogic* beat = nullptr;
  ShakuCountdown* countdown = nullptr;
  // The underscore keeps it apart from the state named complete.
  ExperienceUnlockRewardButton* complete_ = nullptr;
  engine::Animator* completeAnimator = nullptr;
  ShakuControls* controls = nullptr;
  ShakuMoves* movesPanel = nullptr;
  ShakuMoveContainer* cards[3] = {};
  ShakuDancer* dancer = nullptr;
  engine::Animator* dancerAnimator = nullptr;
  ShakuFeedback* feedback = nullptr;
  engine::Animator* feedbackAnimator = nullptr;
};

}  // namespace lumora::testing
