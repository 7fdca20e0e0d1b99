/*
 * Runs the web gallery and its three-holder slideshow against fake web requests, a fake video
 * decoder and a decoder that turns text into pictures. The constructor wires the objects and
 * starts the shell, which leaves one open request for the list. Open answers that request and then
 * the picture requests that follow from it. Tests give answers by hand, so one can arrive after
 * its holder has moved on to another item. Drags go through the world's input, and Shown and X
 * read back what the holders carry and where they lie.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "../data/fake_web_requests.h"
#include "../ui/screens_fixture.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/render/bitmap_decoder.h"
#include "engine/services/video_player.h"
#include "engine/services/wall_clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "src/app/experience_deep_linker.h"
#include "src/capture/slideshow_media.h"
#include "src/capture/web_gallery.h"
#include "src/capture/web_gallery_slideshow.h"
#include "src/framework/data_assets.h"
#include "src/framework/locale_manager.h"
#include "src/loading/end_point_data.h"
#include "support/fake_video.h"
#include "support/memory_file_system.h"

namespace lumora::testing {
namespace {

// "WxH" bodies decode to pictures of that size.
class SizeDecoder final : public engine::BitmapDecoder {
 public:
  engine::BitmapDecodeResult Decode(std::span<const std::byte> bytes,
                                    const std::string& name) override {
    int w = 0, h = 0;
    // The bytes carry no closing zero, so they are copied with their length before sscanf reads
    // them.
    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (std::sscanf(text.c_str(), "%dx%d", &w, &h) != 2) return {std::nullopt, name + ": not WxH"};
    return {engine::Bitmap(w, h), {}};
  }
};

std::string GalleryJson(int count) {
  std::string items;
  for (int i = 0; i < count; ++i) {
    if (i) items += ",";
    // Items 2, 5, 8 and so on are videos with an empty picture address, and the others are
    // pictures with an empty video address.
    const bool video = i % 3 == 2;
    items += R"({"img": ")" +
             (video ? std::string() : "https://cdn.test/" + std::to_string(i) + ".png") +
             R"(", "video": ")" + (video ? "https://cdn.test/" + std::to_string(i) + ".mp4" : "") +
             R"(", "title": "T)" + std::to_string(i) +
             R"(", "description": "D", "experience": "E)" + std::to_string(i) + R"(Data"})";
  }
  return R"({"experiences": {"data": [)" + items + "]}}";
}

class WebGalleryTest : public ScreensFixture, public ::testing::Test {
 protected:
  WebGalleryTest() {
    world.Global<engine::Screen>() = engine::Screen{1080, 2340, 420};
    engine::ProvideService<engine::WebRequests>(world, web);
    engine::PumpWebRequests(world, *web);
    engine::ProvideService<engine::BitmapDecoder>(world, std::make_shared<SizeDecoder>());
    // The half second shows that the list address carries whole seconds only: 1797530068.5 becomes
    // 1797530068.
    engine::ProvideService<engine::WallClock>(
        world, std::make_shared<engine::ManualWallClock>(1797530068.5));
    auto& db = world.assets();
    auto& endpoint = db.Create<EndPointData>("endpoint");
    auto& dev = db.Create<StringData>("dev");
    dev.Value = "https://content.test/remote";
    // All three environments point to the same server, so the tests do not depend on which one is
    // chosen.
    endpoint.cloudFrontEndPointDev = &dev;
    endpoint.cloudFrontEndPointQA = &dev;
    endpoint.cloudFrontEndPointProd = &dev;
    auto& name = db.Create<StringData>("name");
    name.Value = "gallery.json";

    linker = &world.CreateObject("linker", registry).AddComponent<ExperienceDeepLinker>();
    engine::SceneObject& canvas = world.CreateObject("GalleryCanvas");
    canvas.AddComponent<engine::Canvas>();
    engine::SceneObject& root = world.CreateObject("Slideshow", &canvas);
    root.AddComponent<engine::RectTransform>().SetSizeDelta({1080, 2340});
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject& h = world.CreateObject("Holder" + std::to_string(i), &root);
      h.AddComponent<engine::RectTransform>();
      // The picture sits on a child of its own, so it can be scaled to cover the screen while the
      // holder is moved sideways.
      engine::SceneObject& m = world.CreateObject("Media", &h);
      m.AddComponent<engine::RectTransform>();
      m.AddComponent<engine::RawImage>();
      auto& holder = h.AddComponent<SlideshowMedia>();
      holder.media = &m;
      holders.push_back(&holder);
    }
    slideshow = &root.AddComponent<WebGallerySlideshow>();
    // Both lists are filled in the same order, so a holder id from the slideshow also indexes the
    // test's own list.
    for (auto* h : holders) slideshow->imageHolders.push_back(h);
    engine::SceneObject& panel = world.CreateObject("Info", &root);
    slideshow->infoPanel = &panel.AddComponent<engine::RectTransform>();
    slideshow->titleText = &world.CreateObject("Title", &panel).AddComponent<engine::Text>();
    engine::SceneObject& lens = world.CreateObject("LensButton", &canvas);
    lens.AddComponent<engine::RectTransform>().SetSizeDelta({300, 300});
    lens.AddComponent<engine::Image>();
    slideshow->lensButton = &lens;

    webGallery = &world.CreateObject("Gallery").AddComponent<WebGallery>();
    webGallery->slideshow = slideshow;
    webGallery->remoteDataLocation = &endpoint;
    webGallery->galleryFileName = &name;
    // The gallery must have its slideshow, server and file name before the start, because the list
    // request goes out by the end of the next frame.
    Start();
    runner.RunFrame();
  }
  // Answers the list request with `count` items and the picture requests after it.
  void Open(int count) {
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_FALSE(web->open.empty());
    web->Answer(200, GalleryJson(count));
    runner.RunFrame();
    AnswerPictures();
  }
  // Video downloads get the same 1000x500 body. That does no harm, because the fake decoder goes
  // by what AddVideo registered and not by the bytes.
  void AnswerPictures() {
    while (!web->open.empty()) web->Answer(200, "1000x500");
    runner.RunFrames(2);
  }
  // Gives every holder's media a video player; videos are downloaded into `files` and decoded
  // by `videos`.
  void AddPlayers() {
    engine::ProvideService<engine::FileSystem>(world, files);
    engine::ProvideService<engine::VideoDecoding>(world, videos);
    for (SlideshowMedia* holder : holders) {
      // Players are added in holder order, so a player and its holder have the same index.
      players.push_back(&holder->media->AddComponent<engine::VideoPlayer>());
    }
    runner.RunFrame();
  }
  // A 30 fps, 3 s video at `url`, once downloaded.
  void AddVideo(const std::string& url) {
    // The video is registered under the path where its download will be stored. AddPlayers has to
    // run first, since the path is asked of the first player.
    videos->Add(players[0]->CachePathFor(url).string(), 8, 16, 30, 90);
  }
  engine::RawImage* RawOf(int holder) const {
    return holders[static_cast<std::size_t>(holder)]->media->GetComponent<engine::RawImage>();
  }
  // Titles come in the order current, previous, next. A list of ten opened on its first item gives
  // T0, T9, T1.
  std::vector<std::string> Shown() const {
    const auto ids = slideshow->GetHolderIds();
    std::vector<std::string> titles;
    for (int id : ids) titles.push_back(holders[static_cast<std::size_t>(id)]->data.title);
    return titles;
  }
  float X(int id) const {
    return holders[static_cast<std::size_t>(id)]
        ->GetComponent<engine::RectTransform>()
        ->anchoredPosition()
        .x;
  }
  // The default start lies clear of the lens button, which covers 1020 to 1320 in height around
  // the centre at 1170. A frame runs after the press and after the move so that the slideshow sees
  // each step, and 0.7 s at the end lets the holders come to rest.
  void Drag(float dx, engine::Vector2 from = {540, 1500}) {
    auto& input = world.Global<engine::Input>();
    input.MouseDown(from);
    runner.RunFrame();
    input.MouseMove(from + engine::Vector2{dx, 0});
    runner.RunFrame();
    input.MouseUp();
    runner.RunFor(0.7);
  }

  std::shared_ptr<FakeWebRequests> web = std::make_shared<FakeWebRequests>();
  ExperienceDeepLinker* linker = nullptr;
  std::vector<SlideshowMedia*> holders;
  WebGallerySlideshow* slideshow = nullptr;
  WebGallery* webGallery = nullptr;
  std::shared_ptr<MemoryFileSystem> files = std::make_shared<MemoryFileSystem>();
  std::shared_ptr<FakeVideoDecoding> videos = std::make_shared<FakeVideoDecoding>();
  std::vector<engine::VideoPlayer*> players;
};

TEST_F(WebGalleryTest, TheListIsFetchedPastCachesAndOpensOnItsFirstItem) {
  ASSERT_EQ(web->open.size(), 1u);
  // The time in the query makes the address differ between launches, so a cache does not answer
  // with an old list.
  EXPECT_EQ(web->open[0]->url(), "https://content.test/remote/gallery.json?1797530068");
  Open(10);
  EXPECT_EQ(webGallery->imageCount, 10);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"T0", "T9", "T1"}));
  EXPECT_TRUE(holders[static_cast<std::size_t>(slideshow->curHolder)]->isFocused());
  EXPECT_EQ(slideshow->titleText->text, "T0");
}

TEST_F(WebGalleryTest, TitlesThatAreCopyKeysShowInTheAppsLanguage) {
  auto& locale = world.CreateObject("locale", registry).AddComponent<LocaleManager>();
  // T0 has a Japanese text, T1 only an English one and T2 no entry, so the three titles cover a
  // translation, a missing language and a missing key.
  locale.SetData(R"({"data":{"T0":{"en":"Sunset","ja":"夕焼け"},"T1":{"en":"Crown"}}})");
  locale.SetLocaleFromCountryCodeString("ja");
  Open(3);
  EXPECT_EQ(slideshow->titleText->text, "夕焼け");
  // Not in this language, or no key at all: the file's own words.
  Drag(-600);
  EXPECT_EQ(slideshow->titleText->text, "T1");
  Drag(-600);
  EXPECT_EQ(slideshow->titleText->text, "T2");
}

TEST_F(WebGalleryTest, ItemsWrapAroundAtBothEnds) {
  Open(10);
  // The call moves the current item and returns the one beyond it, which the newly freed holder
  // needs. From 0 it steps back to 9 and returns 8.
  EXPECT_EQ(webGallery->GetPrevImage().title, "T8");  // now on 9, the one before it
  EXPECT_EQ(webGallery->GetImageInfo().title, "T9");
  // Going forward from 9 wraps to 0 and returns 1.
  EXPECT_EQ(webGallery->GetNextImage().title, "T1");  // back on 0
  EXPECT_EQ(webGallery->GetImageInfo().title, "T0");
}

TEST_F(WebGalleryTest, OneItemFillsAllThreeHolders) {
  Open(1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"T0", "T0", "T0"}));
  // With a single item the neighbours on both sides are that item again, so even a full drag
  // changes no title.
  Drag(-800);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"T0", "T0", "T0"}));
}

TEST_F(WebGalleryTest, AnEmptyOrBrokenListLeavesTheGalleryEmpty) {
  for (const char* body : {R"({"experiences": {"data": []}})", "not json", R"({"x": 1})"}) {
    SCOPED_TRACE(body);
    // A well-formed list with no items is refused just like broken text.
    EXPECT_FALSE(webGallery->ReceiveList(body));
    EXPECT_TRUE(webGallery->GetGalleryData().empty());
    EXPECT_EQ(webGallery->GetNextImage(), WebGalleryData{});
    EXPECT_FALSE(webGallery->slideshowIsOpen);
  }
  Drag(-800);  // nothing to move, nothing breaks
  EXPECT_FALSE(slideshow->transitioning);
  // The slideshow steps aside for the gallery's panel and its way back.
  EXPECT_FALSE(slideshow->sceneObject().activeSelf());
}

TEST_F(WebGalleryTest, AListThatCannotBeFetchedLeavesThePanelShowing) {
  ASSERT_FALSE(web->open.empty());
  web->Answer(503, "");
  runner.RunFrame();
  // With no list there is nothing to slide, so the slideshow hides and leaves the panel in view.
  EXPECT_FALSE(slideshow->sceneObject().activeSelf());
  EXPECT_TRUE(webGallery->empty());
}

TEST_F(WebGalleryTest, ABrokenListAfterAGoodOneKeepsTheSlideshow) {
  Open(3);
  // The same text hides the slideshow when no list has been loaded. Here a good list is showing,
  // and a bad answer must not take it away.
  EXPECT_FALSE(webGallery->ReceiveList("not json"));
  EXPECT_TRUE(slideshow->sceneObject().activeSelf());
}

TEST_F(WebGalleryTest, ADragSnapsOnlyPastHalfTheScreen) {
  Open(10);
  const int first = slideshow->curHolder;
  // Half of 1080 is 540, so 500 falls short and 600 is enough.
  Drag(-500);  // less than half of 1080: springs back
  EXPECT_EQ(slideshow->curHolder, first);
  EXPECT_EQ(X(first), 0.0f);
  EXPECT_EQ(slideshow->infoPanel->anchoredPosition().y, 0.0f);
  EXPECT_EQ(webGallery->GetImageInfo().title, "T0");
  Drag(-600);  // past half: the next item
  EXPECT_EQ(webGallery->GetImageInfo().title, "T1");
  AnswerPictures();
  // The holder that showed T0 is now the previous one, and T9 has given way to T2.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"T1", "T0", "T2"}));
  // The neighbours are parked one screen width to either side, ready for the next drag.
  EXPECT_EQ(X(slideshow->GetHolderIds()[1]), -1080.0f);
  EXPECT_EQ(X(slideshow->GetHolderIds()[2]), 1080.0f);
  Drag(600);
  Drag(600);
  // Two drags to the right go from T1 to T0 and then wrap to T9.
  EXPECT_EQ(webGallery->GetImageInfo().title, "T9");
}

TEST_F(WebGalleryTest, APressOnTheLensButtonStartsNoDrag) {
  Open(10);
  auto& input = world.Global<engine::Input>();
  // The centre of a 1080x2340 screen is 540, 1170.
  input.MouseDown({540, 1170});  // the lens button sits at the canvas centre
  runner.RunFrame();
  EXPECT_FALSE(slideshow->mousedown);
  input.MouseUp();
  runner.RunFrame();
}

TEST_F(WebGalleryTest, PicturesCoverTheScreenAndLateAnswersAreDropped) {
  Open(10);
  SlideshowMedia& holder = *holders[0];
  holder.SetData({0, "A", "", "", "https://cdn.test/a.png", "E"});
  holder.SetData({1, "B", "", "", "https://cdn.test/b.png", "E"});
  web->Answer(200, "40x40");  // a's answer, after b was asked for
  runner.RunFrame();
  EXPECT_FALSE(holder.ready);
  EXPECT_EQ(holder.currentTexture(), nullptr);
  web->Answer(200, "1000x500");
  runner.RunFrame();
  ASSERT_TRUE(holder.ready);
  // The dropped answer was 40 wide, so a width of 1000 shows that the picture belongs to the
  // second request.
  EXPECT_EQ(holder.currentTexture()->width(), 1000);
  const engine::Vector3 scale = holder.media->transform().localScale();
  // To fill 2340 in height, a 1000x500 picture grows to 4680x2340. The scale is relative to the
  // screen, so x is 4680 / 1080 = 4.3333 and y stays 1.
  EXPECT_NEAR(scale.x, 4.3333f, 1e-3f);
  EXPECT_EQ(scale.y, 1.0f);
}

TEST_F(WebGalleryTest, VideosPlayOnlyInViewAndGoBackToTheirFirstPictureWhenTheyLeave) {
  Open(10);
  AddPlayers();
  const std::string url = "https://cdn.test/v.mp4";
  AddVideo(url);
  SlideshowMedia& inView = *holders[static_cast<std::size_t>(slideshow->curHolder)];
  // The third id is the next item's holder, parked outside the view.
  SlideshowMedia& parked = *holders[static_cast<std::size_t>(slideshow->GetHolderIds()[2])];
  engine::VideoPlayer& shown = *inView.media->GetComponent<engine::VideoPlayer>();
  engine::VideoPlayer& waiting = *parked.media->GetComponent<engine::VideoPlayer>();
  // Both holders get the same address, so any difference in playback comes from the focus and not
  // from the video.
  inView.SetData({0, "V", "", url, "", "E"});
  parked.SetData({1, "W", "", url, "", "E"});
  EXPECT_FALSE(inView.ready);
  AnswerPictures();  // the two downloads
  ASSERT_TRUE(inView.ready);
  ASSERT_TRUE(parked.ready);
  EXPECT_EQ(RawOf(slideshow->curHolder)->texture.Get(), shown.texture());
  EXPECT_TRUE(shown.isPlaying());
  EXPECT_FALSE(waiting.isPlaying());
  EXPECT_EQ(waiting.frame(), 0) << "a parked video shows its first picture";
  runner.RunFrames(10);
  EXPECT_GT(shown.frame(), 3);
  EXPECT_EQ(waiting.frame(), 0);
  // A portrait video fills the portrait screen without distortion.
  const engine::Vector3 scale = inView.media->transform().localScale();
  // An 8x16 video at a height of 2340 is 1170 wide, and 1170 / 1080 gives about 1.083.
  EXPECT_NEAR(scale.x, (2340.0f / 1080.0f) / 2.0f, 1e-3f);

  inView.SetFocused(false);
  EXPECT_FALSE(shown.isPlaying());
  // Losing focus also rewinds, so the video starts from its first picture when it comes back into
  // view.
  EXPECT_EQ(shown.frame(), 0);
  parked.SetFocused(true);
  runner.RunFrames(5);
  EXPECT_GT(waiting.frame(), 0);
}

TEST_F(WebGalleryTest, AVideoAnswerForAnItemTheHolderLeftIsDropped) {
  Open(10);
  AddPlayers();
  const std::string video = "https://cdn.test/late.mp4";
  AddVideo(video);
  SlideshowMedia& holder = *holders[0];
  holder.SetData({0, "V", "", video, "", "E"});
  holder.SetData({1, "I", "", "", "https://cdn.test/i.png", "E"});
  web->Answer(200, "mp4 bytes");  // the video's download, after the picture was asked for
  runner.RunFrame();
  EXPECT_FALSE(holder.ready);
  // The late video must neither show nor start, although its holder has a player that could play
  // it.
  EXPECT_EQ(RawOf(0)->texture.Get(), nullptr);
  EXPECT_FALSE(players[0]->isPlaying());
  web->Answer(200, "1000x500");
  runner.RunFrame();
  ASSERT_TRUE(holder.ready);
  EXPECT_EQ(RawOf(0)->texture.Get(), holder.currentTexture());

  // And a playing video stops when its holder turns to a picture.
  holder.SetData({2, "V", "", video, "", "E"});
  // No request is answered between setting this item and its playback, so it relies on the late
  // download having been kept.
  holder.SetFocused(true);
  runner.RunFrames(3);
  ASSERT_TRUE(players[0]->isPlaying());
  holder.SetData({3, "I", "", "", "https://cdn.test/j.png", "E"});
  // The old video stops as soon as the new item is set, before its picture has arrived.
  EXPECT_FALSE(players[0]->isPlaying());
}

TEST_F(WebGalleryTest, OnlyHttpAddressesOrOnesBelowTheContentServerAreFetched) {
  Open(10);
  AddPlayers();
  // Only file addresses below this folder may be opened. The case with two dots begins with the
  // folder but climbs out of it, so comparing the beginning is not enough.
  holders[0]->trustedBase = "file:///srv/remote/";
  struct Case {
    const char* url;
    bool fetched;
  } cases[] = {
      {"https://cdn.test/a.png", true},
      {"http://cdn.test/a.png", true},
      {"file:///srv/remote/gallery/a.png", true},
      {"file:///etc/passwd", false},
      {"file:///srv/remote/../../etc/passwd", false},
      {"ftp://cdn.test/a.png", false},
      {"", false},
      {"javascript:x", false},
  };
  for (const Case& c : cases) {
    holders[0]->SetData({0, "A", "", "", c.url, "E"});
    EXPECT_EQ(web->open.size(), c.fetched ? 1u : 0u) << c.url;
    // The count has to start from zero again for the video half of the round.
    web->open.clear();
    // A video is opened from its folder or downloaded, never from anywhere else.
    const std::string url = std::string(c.url) + ".mp4";
    const int opened = videos->opened;
    if (url.starts_with("file://")) videos->Add(url.substr(7), 8, 16, 30, 90);
    holders[0]->SetData({0, "V", "", url, "", "E"});
    // A web video adds one request and a local one adds one opened file, so the sum is 1 for
    // either kind and 0 for a refused address.
    EXPECT_EQ(web->open.size() + static_cast<std::size_t>(videos->opened - opened),
              c.fetched ? 1u : 0u)
        << url;
    web->open.clear();
  }
  // A relative address is joined to the base, while a complete one is left as it is.
  EXPECT_EQ(ResolveMediaUrl("file:///srv/remote/", "gallery/a.png"),
            "file:///srv/remote/gallery/a.png");
  EXPECT_EQ(ResolveMediaUrl("file:///srv/remote/", "https://cdn.test/a.png"),
            "https://cdn.test/a.png");
}

TEST_F(WebGalleryTest, ScaleToCoverKeepsThePictureUndistorted) {
  // The scale applies to a picture already stretched to the screen, so one side stays 1 and the
  // other makes up the difference. A 100x1000 picture on a 1000x1000 screen must grow to
  // 1000x10000, so y is 10. A picture with a zero side gets 1 and 1, which avoids dividing by
  // zero.
  struct Case {
    int tw, th, sw, sh;
    float x, y;
  } cases[] = {{1000, 500, 1080, 2340, 4.3333f, 1},
               {100, 1000, 1000, 1000, 1, 10},
               {540, 1170, 1080, 2340, 1, 1},
               {0, 10, 1080, 2340, 1, 1}};
  for (const Case& c : cases) {
    const CoverScale s = ScaleToCover(c.tw, c.th, c.sw, c.sh);
    EXPECT_NEAR(s.x, c.x, 1e-3f) << c.tw << "x" << c.th;
    EXPECT_NEAR(s.y, c.y, 1e-3f) << c.tw << "x" << c.th;
  }
}

TEST_F(WebGalleryTest, TryLensTracksTheButtonAndAFailedLinkStaysInTheGallery) {
  Open(10);
  // The shell has to be in the gallery state first, or staying there after the failed link would
  // prove nothing.
  state->EnterGallery();
  Settle();
  webGallery->OpenExperience();
  Settle();
  // No experience data in this shell: the link fails, and the user is still in the gallery.
  EXPECT_EQ(machine->GetCurrentState(), gallery.Get());
  // The press is recorded even though the link it starts leads nowhere.
  EXPECT_NE(std::find(events.begin(), events.end(), "Button Clicked"), events.end());
}

}  // namespace
}  // namespace lumora::testing
