/*
 * Checks which labels and buttons around the carousel show for each state of the selected
 * experience. Views builds them all under one root, wired to one selection record. There is no
 * data manager, so tests play its part: they select an item, raise the size event by hand and
 * drive the item's loader progress, then run time for the fades to end and read the canvas groups
 * and texts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/network/reachability.h"
#include "engine/ui/canvas_group.h"
#include "src/carousel/experience_buttons.h"
#include "src/carousel/experience_labels.h"

namespace lumora {
namespace {

// The views around the carousel for one selection record: labels, buttons, the bar.
struct Views {
  Views() {
    engine::ProvideService<engine::Reachability>(
        world, std::make_shared<engine::ScriptedReachability>(true));
    auto& db = world.assets();
    selection = &db.Create<ExperienceSelectedData>("selected");
    // Must exist before Item is called, which appends to its list.
    appData = &db.Create<AppData>("app");
    nigeria = Item("Nigeria", true);
    germany = Item("Germany", false);
    tween = &db.Create<FloatData>("tween");
    // Fade and delay together stay well below the second that Settle runs.
    tween->Value = 0.1f;
    delay = &db.Create<FloatData>("delay");
    delay->Value = 0.2f;

    engine::SceneObject& root = world.CreateObject("Views");
    root.SetActive(false);
    // Made first because Button hands it to each button.
    bar = &root.AddComponent<ExperienceDownloadProgress>();
    bar->experienceSelectedData = selection;
    bar->tweenTime = tween;
    bar->delayTime = delay;
    title = Label<ExperienceLabelTitle>(root, "Title");
    description = Label<ExperienceLabelDescription>(root, "Description");
    locked = Label<ExperienceLabelLocked>(root, "Locked");
    download = Button<ExperienceButtonDownload>(root, "Download");
    start = Button<ExperienceButtonStart>(root, "Start");
    tryAgain = Button<ExperienceButtonTryAgain>(root, "TryAgain");
    size = Label<ExperienceLabelSize>(root, "Size");
    // The size label refers to the download button, so that is made before it.
    size->experienceButtonDownload = download;
    root.SetActive(true);
  }

  // Availability is kept in the AppData list and not on the item; the shared address is what ties
  // the two together.
  ExperienceItemData* Item(const std::string& name, bool available) {
    auto& item = world.assets().Create<ExperienceItemData>(name);
    item.address = name + "Data";
    item.titleTag = name + "_TITLE";
    item.descriptionTag = name + "_DESCRIPTION";
    item.loaderProgress = &world.assets().Create<LoaderProgress>(name + "Progress");
    if (!appData->experienceDataList) appData->experienceDataList.emplace();
    appData->experienceDataList->experiences.push_back(
        {.address = item.address, .available = available});
    return &item;
  }
  template <class T>
  T* Label(engine::SceneObject& parent, const std::string& name) {
    engine::SceneObject& o = world.CreateObject(name, &parent);
    o.AddComponent<engine::CanvasGroup>();
    o.AddComponent<engine::Text>();
    auto& label = o.AddComponent<T>();
    label.experienceSelectedData = selection;
    label.appData = appData;
    label.tweenTime = tween;
    return &label;
  }
  // Unlike a label, a button also gets the delay and the progress bar.
  template <class T>
  T* Button(engine::SceneObject& parent, const std::string& name) {
    engine::SceneObject& o = world.CreateObject(name, &parent);
    o.AddComponent<engine::CanvasGroup>();
    o.AddComponent<engine::RectTransform>();
    auto& button = o.AddComponent<T>();
    button.experienceSelectedData = selection;
    button.appData = appData;
    button.tweenTime = tween;
    button.delayTime = delay;
    button.experienceDownloadProgress = bar;
    return &button;
  }

  // The item is selected first, as the size event belongs to the current selection. A size of 0
  // means nothing to download, and -1 a failed query.
  void Select(ExperienceItemData* item, std::int64_t bytes) {
    selection->SetSelected(item);
    selection->OnExperienceSizeLoaded().Raise(bytes, item);
  }
  void Settle() { runner.RunFor(1.0); }

  // Needs a component with a CanvasGroup beside it. A view that is halfway through its fade counts
  // as hidden.
  static bool Visible(const engine::Component& c) {
    return c.GetComponent<engine::CanvasGroup>()->alpha > 0.99f;
  }
  // Which of title, description, locked, size, download, start, try again show.
  std::string Shown() const {
    std::string out;
    // The order here fixes the string that the rows expect, and each name brings its own trailing
    // space. The progress bar isn't part of it.
    const std::pair<const char*, const engine::Component*> all[] = {
        {"title ", title},       {"description ", description}, {"locked ", locked},
        {"size ", size},         {"download ", download},       {"start ", start},
        {"try-again ", tryAgain}};
    for (const auto& [name, c] : all) {
      if (Visible(*c)) out += name;
    }
    return out;
  }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  ExperienceSelectedData* selection;
  AppData* appData;
  ExperienceItemData* nigeria;
  ExperienceItemData* germany;
  FloatData* tween;
  FloatData* delay;
  ExperienceDownloadProgress* bar;
  ExperienceLabelTitle* title;
  ExperienceLabelDescription* description;
  ExperienceLabelLocked* locked;
  ExperienceLabelSize* size;
  ExperienceButtonDownload* download;
  ExperienceButtonStart* start;
  ExperienceButtonTryAgain* tryAgain;
};

// enter takes fresh Views into the state; shown is the whole expected result of Shown, so an extra
// view fails the row as much as a missing one.
struct Row {
  const char* state;
  std::function<void(Views&)> enter;
  const char* shown;
};

TEST(ExperienceStateTableTest, EachStateOfTheSelectionShowsItsOneAction) {
  const Row rows[] = {
      {"none (carousel moving)",
       [](Views& v) {
         // The views are shown first, so that the empty result proves that Deselect hides them.
         v.Select(v.nigeria, 5000);
         v.Settle();
         v.selection->Deselect();
       },
       ""},
      {"not available", [](Views& v) { v.Select(v.germany, 5000); }, "locked "},
      {"available, size > 0", [](Views& v) { v.Select(v.nigeria, 5000); },
       "title description size download "},
      {"available, size 0", [](Views& v) { v.Select(v.nigeria, 0); }, "title description start "},
      {"available, the size query failed", [](Views& v) { v.Select(v.nigeria, -1); },
       "title description try-again "},
      {"downloading",
       [](Views& v) {
         v.Select(v.nigeria, 5000);
         v.Settle();
         // The click has no data manager to act on it, so the loader calls after it play out the
         // download.
         v.download->HandleClick();
         v.nigeria->loaderProgress->StartLoading();
         v.nigeria->loaderProgress->UpdateProgress(0.3f);
       },
       "title description "},
      {"download failed",
       [](Views& v) {
         v.Select(v.nigeria, 5000);
         // No click is made: the loader's failure alone has to replace download with try-again.
         v.nigeria->loaderProgress->StartLoading();
         v.nigeria->loaderProgress->LoadingFailed();
       },
       "title description try-again "},
      {"download finished",
       [](Views& v) {
         v.Select(v.nigeria, 5000);
         v.Settle();
         v.download->HandleClick();
         v.nigeria->loaderProgress->StartLoading();
         v.nigeria->loaderProgress->UpdateProgress(1.0f);
         v.nigeria->loaderProgress->EndLoading();
         v.runner.RunFor(2.0);  // the bar catches up, pauses and starts to hide
       },
       "title description start "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    // A new world for each row, so no state carries over.
    Views v;
    row.enter(v);
    v.Settle();
    EXPECT_EQ(v.Shown(), row.shown);
  }
}

TEST(ExperienceStateTableTest, TheLabelsShowTheSelectedCopyAndTheSizeInItsUnit) {
  Views v;
  auto sizeText = [&](std::int64_t bytes) {
    v.Select(v.nigeria, bytes);
    v.Settle();
    return v.size->GetComponent<engine::Text>()->text;
  };
  const std::string kilo = sizeText(5000);
  EXPECT_EQ(v.title->GetComponent<engine::Text>()->text, "Nigeria_TITLE");
  EXPECT_EQ(v.description->GetComponent<engine::Text>()->text, "Nigeria_DESCRIPTION");
  const std::string lastKilo = sizeText(999999);
  const std::string mega = sizeText(2500000);
  EXPECT_THAT(kilo, ::testing::StartsWith("5.0 "));
  EXPECT_THAT(mega, ::testing::StartsWith("2.5 "));
  // The number in lastKilo may be longer, so its unit is found by the space, while "5.0 " and "2.5
  // " are four characters. 999999 bytes still share the unit of 5000; 2500000 don't.
  EXPECT_EQ(kilo.substr(4), lastKilo.substr(lastKilo.find(' ') + 1));
  EXPECT_NE(kilo.substr(4), mega.substr(4));
}

TEST(ExperienceStateTableTest, AHiddenButtonLetsTouchesThroughAndAShownOneTakesThem) {
  Views v;
  // Size 0 shows Start and hides Download, which gives one button of each kind to compare.
  v.Select(v.nigeria, 0);
  v.Settle();
  EXPECT_TRUE(v.start->GetComponent<engine::CanvasGroup>()->blocksRaycasts);
  EXPECT_FALSE(v.download->GetComponent<engine::CanvasGroup>()->blocksRaycasts);
  EXPECT_FALSE(v.download->GetComponent<engine::CanvasGroup>()->interactable);
}

TEST(ExperienceStateTableTest, DestroyingTheViewsLeavesNoListenerOnTheSelection) {
  Views v;
  // Selecting gives the views a loader to follow as well, so that the listener on it is covered
  // too.
  v.Select(v.nigeria, 5000);
  v.Settle();
  // The title's root is the Views object, so this takes down the labels, the buttons and the bar
  // together. The record lives on in the asset database, and a listener left there would call into
  // destroyed components.
  v.world.Destroy(v.title->sceneObject().root());
  v.runner.RunFrame();
  EXPECT_FALSE(v.selection->OnExperienceChanged().HasListeners());
  EXPECT_FALSE(v.selection->OnExperienceDeselected().HasListeners());
  EXPECT_FALSE(v.selection->OnExperienceSizeLoaded().HasListeners());
  EXPECT_FALSE(v.nigeria->loaderProgress->OnLoadStarted.HasListeners());
}

}  // namespace
}  // namespace lumora
