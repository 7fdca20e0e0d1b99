/*
 * Checks how the top bar picks its icon and buttons from the app state and the capture preview,
 * and where presses and a long many-finger touch lead. The fixture builds a bar with three
 * buttons, starts the shell and runs one frame, after which the bar hears state changes and the
 * preview events of RecordButtonEvents. Tests then change the state or raise an event and step the
 * runner until the fades have passed. Presses act within the call and need no frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "screens_fixture.h"
#include "src/capture/record_button_events.h"
#include "src/ui/top_navigation.h"

namespace lumora {
namespace {

using Icon = TopNavigationButtonStates;
using Nav = TopNavigationStates;

class TopNavigationTest : public ::testing::Test, public testing::ScreensFixture {
 protected:
  TopNavigationTest() {
    auto& db = world.assets();
    speed = &db.Create<FloatData>("");
    speed->Value = 0.25f;
    ease = &db.Create<EaseData>("");
    ease->Value = engine::Ease::Linear;
    debug = &db.Create<BoolData>("");
    debug->DefaultValue = false;
    debug->Value = true;  // left over from a run before: the bar resets it
    for (auto& s : sprites) s = &db.Create<engine::Sprite>("");

    engine::SceneObject& barObject = world.CreateObject("bar");
    barObject.SetActive(false);
    bar = &barObject.AddComponent<TopNavigation>();
    bar->appStateMachine = machine;
    bar->debugData = debug;
    bar->debugMenu = &world.CreateObject("debug", &barObject);
    bar->debugMenu->SetActive(false);
    bar->backButton = Button(barObject, "back");
    bar->saveButton = Button(barObject, "save");
    bar->galleryButton = Button(barObject, "gallery");
    barObject.SetActive(true);
    // The bar subscribes in the frame after Start, so both steps come before a test changes the
    // state or raises a preview event.
    Start();
    runner.RunFrame();  // the bar starts and subscribes
  }

  // The bar object is inactive while this runs, so the group and icons are in place before it
  // wakes. The component's button field is not set here; the first test expects the component to
  // have filled it.
  TopNavigationButton* Button(engine::SceneObject& parent, const char* name) {
    engine::SceneObject& o = world.CreateObject(name, &parent);
    auto& group = o.AddComponent<engine::CanvasGroup>();
    o.AddComponent<engine::Button>();
    auto& b = o.AddComponent<TopNavigationButton>();
    b.canvasGroup = &group;
    b.buttonIcon = &world.CreateObject("icon", &o).AddComponent<engine::Image>();
    // Sprite() indexes this array by the enum's number, so the order here has to follow the
    // numbers of TopNavigationButtonStates.
    b.backIcon = sprites[0];
    b.backBlueIcon = sprites[1];
    b.closeIcon = sprites[2];
    b.downloadIcon = sprites[3];
    b.flipIcon = sprites[4];
    b.galleryIcon = sprites[5];
    b.tweenSpeed = speed;
    b.tweenEase = ease;
    group.alpha = 0.7f;  // authored visible: the button hides itself when created
    group.interactable = true;
    return &b;
  }

  static float Alpha(const TopNavigationButton& b) { return b.canvasGroup->alpha; }
  // True just for a button that is active, exactly opaque and interactable. One that is still
  // fading counts as not shown, so let the fades finish before relying on a false result.
  static bool Shown(const TopNavigationButton& b) {
    return b.sceneObject().activeSelf() && b.canvasGroup->alpha == 1.0f &&
           b.canvasGroup->interactable;
  }
  engine::Sprite* BackIcon() const { return bar->backButton->buttonIcon->sprite.Get(); }
  engine::Sprite* Sprite(Icon icon) const { return sprites[static_cast<int>(icon)].Get(); }

  TopNavigation* bar = nullptr;
  engine::Ref<FloatData> speed;
  engine::Ref<EaseData> ease;
  engine::Ref<BoolData> debug;
  engine::Ref<engine::Sprite> sprites[6];
};

TEST_F(TopNavigationTest, CreatedButtonsAreInvisibleAndTheDebugFlagIsReset) {
  for (auto* b : {bar->backButton.Get(), bar->saveButton.Get(), bar->galleryButton.Get()}) {
    // Button() authored alpha 0.7 and interactable true, so these values must come from the
    // button's own creation.
    EXPECT_EQ(Alpha(*b), 0.0f);
    EXPECT_FALSE(b->canvasGroup->interactable);
    EXPECT_NE(b->button.Get(), nullptr);
  }
  EXPECT_FALSE(debug->Value);
}

TEST_F(TopNavigationTest, TheBarFollowsTheAppStateAndThePreview) {
  struct Case {
    const char* name;
    std::function<void()> happen;
    Nav nav;
    Icon back;
    bool save, gallery;
  };
  RecordButtonEvents& record = RecordButtonEvents::Of(world);
  // Each row starts from what the previous one left, so the order matters: entering the experience
  // gives ExperienceIntro, closing the preview gives ExperienceMain, and the last row expects the
  // gallery's values to remain.
  const Case cases[] = {
      {"home", [&] { machine->ChangeToState(home.Get()); }, Nav::Home, Icon::backBlue, false,
       false},
      {"carousel", [&] { machine->ChangeToState(carousel.Get()); }, Nav::Carousel, Icon::backBlue,
       false, true},
      {"onboarding", [&] { machine->ChangeToState(onboarding.Get()); }, Nav::Onboarding, Icon::back,
       false, false},
      {"experience", [&] { machine->ChangeToState(experience.Get()); }, Nav::ExperienceIntro,
       Icon::close, false, false},
      {"preview opened", [&] { record.PreviewOpened.Raise(); }, Nav::ExperienceShare, Icon::close,
       true, false},
      {"preview closed", [&] { record.PreviewClosed.Raise(); }, Nav::ExperienceMain, Icon::close,
       false, false},
      {"gallery", [&] { machine->ChangeToState(gallery.Get()); }, Nav::Gallery, Icon::close, false,
       false},
      {"ready leaves the bar as it was", [&] { machine->ChangeToState(ready.Get()); }, Nav::Gallery,
       Icon::close, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.happen();
    runner.RunFor(3.0);  // every fade has settled
    EXPECT_EQ(bar->navState, c.nav);
    EXPECT_EQ(BackIcon(), Sprite(c.back));
    EXPECT_TRUE(Shown(*bar->backButton));
    EXPECT_EQ(Shown(*bar->saveButton), c.save);
    // An unwanted button must be switched off as an object, not just faded to 0.
    EXPECT_EQ(bar->saveButton->sceneObject().activeSelf(), c.save);
    EXPECT_EQ(Shown(*bar->galleryButton), c.gallery);
    EXPECT_EQ(bar->galleryButton->sceneObject().activeSelf(), c.gallery);
  }
  bar->SetContextualButtonState(static_cast<Nav>(9));
  EXPECT_EQ(static_cast<int>(bar->navState), 9) << "stored, and nothing else happens";
  runner.RunFor(3.0);
  EXPECT_TRUE(Shown(*bar->backButton));
}

TEST_F(TopNavigationTest, EnteringTheCarouselFromHomeFadesTheButtonsOnTheirTimeline) {
  machine->ChangeToState(home.Get());
  runner.RunFor(3.0);
  machine->ChangeToState(carousel.Get());
  // The back button fades out over one fade time, keeps its icon, waits 0.5 s, and fades in
  // after one more fade time: visible again from 1.0 s, fully at 1.25 s.
  runner.RunFor(0.3);
  EXPECT_EQ(Alpha(*bar->backButton), 0.0f);
  EXPECT_FALSE(bar->backButton->canvasGroup->interactable);
  EXPECT_EQ(BackIcon(), Sprite(Icon::backBlue));
  runner.RunFor(0.65);  // 0.95 s
  EXPECT_EQ(Alpha(*bar->backButton), 0.0f);
  runner.RunFor(0.2);  // 1.15 s
  // The fade-in is 0.15 s into its 0.25 s here, so alpha is about 0.6, clear of both ends.
  EXPECT_GT(Alpha(*bar->backButton), 0.0f);
  EXPECT_FALSE(bar->backButton->canvasGroup->interactable) << "interactable once fully in";
  runner.RunFor(0.15);
  EXPECT_TRUE(Shown(*bar->backButton));

  // The gallery button comes in after three fade times.
  machine->ChangeToState(home.Get());
  runner.RunFor(3.0);
  machine->ChangeToState(carousel.Get());
  // Three fades of 0.25 s put the start at 0.75 s and the end at 1.0 s. The checks at 0.7, 0.9 and
  // 1.1 s see the button active but transparent, then part way in, then fully shown.
  runner.RunFor(0.7);
  EXPECT_TRUE(bar->galleryButton->sceneObject().activeSelf());
  EXPECT_EQ(Alpha(*bar->galleryButton), 0.0f);
  runner.RunFor(0.2);  // 0.9 s
  EXPECT_GT(Alpha(*bar->galleryButton), 0.0f);
  runner.RunFor(0.2);
  EXPECT_TRUE(Shown(*bar->galleryButton));
}

TEST_F(TopNavigationTest, PressesGoToTheAppStateOrToTheRecordButton) {
  int closes = 0, saves = 0;
  engine::LogCapture log(world.log());
  machine->ChangeToState(home.Get());
  machine->ChangeToState(carousel.Get());
  bar->BackButtonPressed();
  EXPECT_EQ(state->currentState(), home.Get()) << "back from the carousel: the landing page";
  bar->ContextualButtonPressed();
  EXPECT_EQ(state->currentState(), gallery.Get()) << "the contextual button on home: gallery";

  machine->ChangeToState(carousel.Get());
  machine->ChangeToState(experience.Get());
  RecordButtonEvents::Of(world).PreviewOpened.Raise();
  bar->ContextualButtonPressed();  // nothing listens: nothing to save
  EXPECT_FALSE(log.ContainsText("SaveCapture pressed on TopNavigation"));
  // With a listener on SaveCaptureToGallery, the press that did nothing above raises the event and
  // writes the log line.
  auto& events = TopNavigation::StaticEvents(world);
  events.CloseCapturePreview.Add([&] { ++closes; });
  events.SaveCaptureToGallery.Add([&] { ++saves; });
  bar->ContextualButtonPressed();
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "SaveCapture pressed on TopNavigation"));
  bar->BackButtonPressed();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(state->currentState(), experience.Get()) << "back closes the preview, not the screen";

  RecordButtonEvents::Of(world).PreviewClosed.Raise();
  // With the preview closed, the same back press leaves the experience for the carousel and raises
  // no close event, so the count stays at 1.
  bar->BackButtonPressed();
  EXPECT_EQ(state->currentState(), carousel.Get());
  EXPECT_EQ(closes, 1);
}

TEST_F(TopNavigationTest, ADestroyedBarNoLongerListens) {
  // The shell may have listeners of its own on the state machine, so a drop by one is checked
  // there, whereas the preview events must end up with none.
  const std::size_t before = machine->OnStateChange.ListenerCount();
  world.Destroy(bar->sceneObject());
  runner.RunFrame();
  EXPECT_EQ(machine->OnStateChange.ListenerCount(), before - 1);
  EXPECT_FALSE(RecordButtonEvents::Of(world).PreviewOpened.HasListeners());
  EXPECT_FALSE(RecordButtonEvents::Of(world).PreviewClosed.HasListeners());
  machine->ChangeToState(carousel.Get());  // would reach a dead bar otherwise
  RecordButtonEvents::Of(world).PreviewOpened.Raise();
  runner.RunFrames(3);
}

// The menu toggles after 15 s with more than three fingers down. Four fingers for 10 s, a lift,
// then 10 s more would make 20 s if the time were kept; the menu is still closed, so the lift
// reset it. Another 5.1 s brings the new hold to 15.1 s.
TEST_F(TopNavigationTest, AManyFingerHoldTogglesTheDebugMenu) {
  auto& input = world.Global<engine::Input>();
  const auto press = [&](int fingers) {
    for (int i = 0; i < fingers; ++i) input.TouchDown(i, {100.0f + 50 * i, 100});
  };
  press(4);
  runner.RunFor(10.0);
  input.TouchUp(3);  // three fingers are not enough: the hold ends
  // Without this frame the lift and the new touch would fall between the same two frames, and the
  // drop to three fingers could go unseen.
  runner.RunFrame();
  input.TouchDown(3, {250, 100});
  runner.RunFor(10.0);
  EXPECT_FALSE(bar->debugMenu->activeSelf()) << "the hold began again when the finger came back";
  runner.RunFor(5.1);
  EXPECT_TRUE(bar->debugMenu->activeSelf());
  EXPECT_TRUE(debug->Value);
  runner.RunFor(15.1);  // still held: a new hold toggles it back
  EXPECT_FALSE(bar->debugMenu->activeSelf());
  EXPECT_FALSE(debug->Value);
}

}  // namespace
}  // namespace lumora
