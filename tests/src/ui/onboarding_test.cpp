/*
 * Plays the onboarding flow from the first page to the carousel, with and without AR and with
 * different permission histories. OnboardingWorld extends the shared screens fixture by localized
 * labels, a click recorder and a scene wired by hand. Preferences have to be written before Open,
 * which sets the AR flag, moves the state machine into onboarding and only then activates the
 * screen. After that a test alternates between clicking, running frames for animations or dialogs,
 * and checking the page, the dots and the state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "screens_fixture.h"
#include "src/data/user_data.h"
#include "src/experience/ar_helper.h"
#include "src/framework/locale_manager.h"
#include "src/ui/onboarding.h"

namespace lumora {
namespace {

using engine::DevicePermission;

// The onboarding scene as code: four pages on a strip, three pictures, four dots.
class OnboardingWorld : public testing::ScreensFixture {
 public:
  // The button labels are looked up by tag in this small table, so each page can be recognized by
  // its text.
  OnboardingWorld() {
    auto& locale = world.CreateObject("locale", registry).AddComponent<LocaleManager>();
    locale.SetData(R"({"data":{"TAG1":{"en":"One"},"TAG2":{"en":"Two"},"TAG3":{"en":"Three"},)"
                   R"("TAG2NOAR":{"en":"Go"}}})");
    locale.SetLocaleFromCountryCodeString("en");
    tracking->host.OnTrackingEvent = [this](const std::string& event, const std::string& payload) {
      // Captures the text between the quotes after link_tag, so clicks ends up as a list of button
      // tags in the order they were pressed.
      static const std::regex tag(R"re("link_tag":"([^"]*)")re");
      std::smatch m;
      if (event == "Button Clicked" && std::regex_search(payload, m, tag)) clicks.push_back(m[1]);
    };
  }

  // The AR flag is set first, since the flow and the visible copy depend on it. Leaving the home
  // state on a first run is what leads to onboarding. The screen object stays inactive until its
  // references are filled in, and the last frame lets its Start run.
  void Open(bool arCapable) {
    ARHelper::Of(world).isARCapable = arCapable;
    Start();
    machine->ChangeToState(home.Get());
    state->LeaveState();  // first run: onboarding
    engine::SceneObject& root = world.CreateObject("onboarding");
    root.SetActive(false);
    screen = &root.AddComponent<Onboarding>();
    screen->copyPanel = &world.CreateObject("strip", &root).AddComponent<engine::RectTransform>();
    screen->image0 = &world.CreateObject("image0", &root);
    screen->image1 = &world.CreateObject("image1", &root);
    screen->image2 = &world.CreateObject("image2", &root);
    screen->copyAR = &world.CreateObject("copyAR", &root);
    screen->copyNoAR = &world.CreateObject("copyNoAR", &root);
    screen->continueButtonText = &world.CreateObject("label", &root).AddComponent<engine::Text>();
    screen->continueCopyTag1 = "TAG1";
    screen->continueCopyTag2 = "TAG2";
    screen->continueCopyTag3 = "TAG3";
    screen->continueCopyTag2NoAR = "TAG2NOAR";
    auto& display = world.CreateObject("dots", &root).AddComponent<OnboardingPageDisplay>();
    for (int i = 0; i < 4; ++i) {
      auto& dot =
          world.CreateObject("dot", &display.sceneObject()).AddComponent<OnboardingCounter>();
      dot.full = &world.CreateObject("full", &dot.sceneObject()).AddComponent<engine::Image>();
      display.counters.push_back(&dot);
    }
    screen->pageDisplay = &display;
    root.SetActive(true);
    runner.RunFrame();  // Start
  }

  // Which dot is full, once the cross-fade has run.
  int LitDot() {
    // Half a second is enough for the dots to finish fading, after which each must be exactly full
    // or exactly empty. Returns -1 if none is full. Calling this moves the game clock on.
    runner.RunFor(0.5);
    int lit = -1;
    for (int i = 0; i < 4; ++i) {
      const float a = screen->pageDisplay->counters[i]->full->alpha();
      if (a == 1.0f)
        lit = i;
      else
        EXPECT_EQ(a, 0.0f);
    }
    return lit;
  }

  Onboarding* screen = nullptr;
  std::vector<std::string> clicks;
};

// Each case builds a fresh world, so preferences, clicks and dialogs can't leak from one case into
// the next.
TEST(OnboardingTest, TheFlowDependsOnARAndOnWhatWasAskedBefore) {
  struct Case {
    const char* name;
    bool ar, cameraAsked, micAsked;
    std::vector<int> pages;  // shown before the finish, in order
    std::vector<DevicePermission> dialogs;
    std::vector<std::string> clicks;
  };
  // With AR and a permission not asked yet, the dialogs follow page 2 and the flow ends there;
  // otherwise page 3 is shown with no dialogs. The click tag carries the index of the page the
  // click leads to, and the finishing click repeats the last number, hence "Page 2" twice or "Page
  // 3" twice.
  const Case cases[] = {
      {"AR, first run",
       true,
       false,
       false,
       {0, 1, 2},
       {DevicePermission::Camera, DevicePermission::Microphone},
       {"Continue Page 1", "Continue Page 2", "Continue Page 2"}},
      {"AR, camera asked before",
       true,
       true,
       false,
       {0, 1, 2},
       {DevicePermission::Microphone},
       {"Continue Page 1", "Continue Page 2", "Continue Page 2"}},
      {"AR, both asked before",
       true,
       true,
       true,
       {0, 1, 2, 3},
       {},
       {"Continue Page 1", "Continue Page 2", "Continue Page 3", "Continue Page 3"}},
      {"no AR",
       false,
       false,
       false,
       {0, 1, 2, 3},
       {},
       {"Continue Page 1", "Continue Page 2", "Continue Page 3", "Continue Page 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnboardingWorld w;
    // Stored as 0 or 1, where 1 means the dialog was shown before, whatever the answer was.
    w.prefs->SetInt(UserData::CAMERA_PERMISSION, c.cameraAsked);
    w.prefs->SetInt(UserData::MICROPHONE_PERMISSION, c.micAsked);
    w.Open(c.ar);
    auto* screen = w.screen;
    EXPECT_EQ(screen->copyAR->activeSelf(), c.ar);
    EXPECT_EQ(screen->copyNoAR->activeSelf(), !c.ar);
    std::vector<int> pages;
    // The longest flow has four pages, so the limit of six only ends the loop if onboarding never
    // finishes, and the comparison below then fails.
    while (w.state->currentState() == w.onboarding.Get() && pages.size() < 6) {
      pages.push_back(screen->GetCurrentPage());
      EXPECT_EQ(w.LitDot(), screen->GetCurrentPage());
      screen->ContinueClicked();
      // The dialogs open one after the other on later frames, so the answer is given on each of
      // several frames. Denying them still lets the flow finish.
      for (int i = 0; i < 4; ++i) {  // answer whatever dialog opens
        w.runner.RunFrame();
        w.device->Answer(false);
      }
      w.runner.RunFrames(2);
    }
    EXPECT_EQ(pages, c.pages);
    EXPECT_EQ(w.device->asked, c.dialogs);
    EXPECT_EQ(w.state->currentState(), w.carousel.Get()) << "finished: on to the carousel";
    EXPECT_EQ(w.clicks, c.clicks);
    EXPECT_FALSE(w.data->userData->firstRun);
    EXPECT_FALSE(w.permissions->OnComplete.HasListeners()) << "the onboarding unsubscribed";
  }
}

TEST(OnboardingTest, PagesLayOutPicturesStripAndLabel) {
  OnboardingWorld w;
  w.Open(false);
  auto* screen = w.screen;
  struct Expect {
    bool image0, image1, image2;
    float stripX;
    const char* label;
  };
  // The strip moves 750 to the left per page: x = 750 - 750 * page, so page 3 is at 750 - 2250 =
  // -1500. The first picture returns on that page.
  const Expect pages[] = {{true, false, false, 750, "One"},
                          {false, true, false, 0, "Two"},
                          {false, false, true, -750, "Three"},
                          {true, false, false, -1500, "Go"}};
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE(page);
    if (page > 0) screen->ContinueClicked();
    // Gives the strip time to finish sliding, as its position is compared with the exact end
    // value.
    w.runner.RunFor(0.6);
    const Expect& e = pages[page];
    EXPECT_EQ(screen->image0->activeSelf(), e.image0);
    EXPECT_EQ(screen->image1->activeSelf(), e.image1);
    EXPECT_EQ(screen->image2->activeSelf(), e.image2);
    EXPECT_FLOAT_EQ(screen->copyPanel->anchoredPosition().x, e.stripX);
    EXPECT_EQ(screen->continueButtonText->text, e.label);
  }
  // Going back from page 3 moves the strip right by one step, from -1500 to -750.
  screen->GoBack();
  w.runner.RunFor(0.6);
  EXPECT_EQ(screen->GetCurrentPage(), 2);
  EXPECT_FLOAT_EQ(screen->copyPanel->anchoredPosition().x, -750);
}

}  // namespace
}  // namespace lumora
