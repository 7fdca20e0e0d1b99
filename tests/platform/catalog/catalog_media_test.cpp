/*
 * Loads sprites, sounds and content that refers to sounds through a bundle catalog, with a table
 * of bodies in place of the network. The fixture packs the files into one bundle, describes them
 * in a catalog, and installs the loaders in the runner's world before it creates the catalog. Load
 * then asks for a key and runs frames until the operation is done. The tests compare the result
 * with what the world's asset database holds, so they check identity and leftovers as well as the
 * decoded values. A test that needs sound must call ProvideDecoder before it loads.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/audio/audio_clip.h"
#include "engine/audio/music_timing.h"
#include "engine/content/engine_types.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/render/sprite.h"
#include "platform/audio/sndfile_audio_decoder.h"
#include "platform/catalog/bundle_catalog.h"
#include "platform/catalog/catalog_content_loaders.h"
#include "platform/crypto/sha256.h"
#include "support/table_fetcher.h"
#include "tests/platform/catalog/media_fixtures.h"

namespace lumora::platform {
namespace {

namespace fs = std::filesystem;
using engine::FrameRunner;
using engine::Rgba8;

using ::lumora::testing::TableFetcher;

constexpr Rgba8 kGreen{0, 135, 81, 255};
constexpr Rgba8 kWhite{255, 255, 255, 255};

// One bundle of pictures and sounds, good, broken and of kinds no loader takes.
class CatalogMediaTest : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests that run side by side apart. Clearing the folder
  // first removes what an earlier process with the same id may have left.
  CatalogMediaTest()
      : dir(fs::temp_directory_path() /
            ("lumora-media-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir);
    auto types = std::make_shared<engine::TypeRegistry>();
    engine::RegisterEngineTypes(*types);
    registry = types;
    const std::string png = testing::PngBytes(4, 2, kGreen, kWhite);
    // The broken files are good ones cut short: the PNG to half its length, the WAV to 30 bytes,
    // which ends inside its 44-byte header. The video's bytes begin with a NUL, so the string
    // needs its explicit length of 12. Its literal is split because "\x18" followed directly by
    // the f of ftyp would be read as one longer hex escape.
    const std::string bytes = BundleFile::Write({
        {"sprites/flag.png", png},
        {"sprites/broken.png", png.substr(0, png.size() / 2)},
        {"sprites/photo.jpg", "\xff\xd8\xff\xe0 not decoded"},
        {"sounds/chime.wav", testing::WavBytes({0, 8000, 16000, 8000, 0, -8000})},
        {"sounds/broken.wav", testing::WavBytes({1, 2, 3}).substr(0, 30)},
        {"videos/intro.mp4", std::string("\0\0\0\x18"
                                         "ftypmp42",
                                         12)},
        {"timing.asset.json", R"({"type": "MusicTiming", "address": "Music/Timing",
                                  "fields": {"clip": {"asset": "Sounds/Chime"}}})"},
        {"broken-timing.asset.json", R"({"type": "MusicTiming", "address": "Music/Broken",
                                  "fields": {"clip": {"asset": "Sounds/Broken"}}})"},
    });
    CatalogFile c;
    c.AddBundle(
        {"media", "media.bundle", static_cast<std::int64_t>(bytes.size()), Sha256Hex(bytes), {}});
    // The second field is another key for the same asset: guid-flag and Sprites/Flag must both
    // lead to one sprite. In the sound entries "media" appears twice, first as the kind of entry
    // and then as the bundle's name.
    c.AddEntry({"Sprites/Flag", "guid-flag", "sprite", "media", "sprites/flag.png", {}});
    c.AddEntry({"Sprites/Broken", "", "sprite", "media", "sprites/broken.png", {}});
    c.AddEntry({"Sprites/Photo", "", "sprite", "media", "sprites/photo.jpg", {}});
    c.AddEntry({"Sounds/Chime", "guid-chime", "media", "media", "sounds/chime.wav", {}});
    c.AddEntry({"Sounds/Broken", "", "media", "media", "sounds/broken.wav", {}});
    c.AddEntry({"Videos/Intro", "", "media", "media", "videos/intro.mp4", {}});
    c.AddEntry({"Music/Timing", "", "asset", "media", "timing.asset.json", {}});
    c.AddEntry({"Music/Broken", "", "asset", "media", "broken-timing.asset.json", {}});
    // The bundle is listed as media.bundle, relative to the catalog's address, so its body is
    // filed under the same host.
    fetcher->bodies["https://cdn.test/catalog.json"] = c.ToJson();
    fetcher->bodies["https://cdn.test/media.bundle"] = bytes;
    BundleCatalog::Options o;
    o.catalogUrl = "https://cdn.test/catalog.json";
    o.cacheDirectory = dir / "bundles";
    // Must come before the next line, which moves the options away.
    loaders = CatalogContentLoaders::Install(o, registry, runner.world());
    catalog = std::make_unique<BundleCatalog>(runner.world(), fetcher, std::move(o));
  }
  // The folder is removed while the catalog still exists, since members are destroyed after this
  // body.
  ~CatalogMediaTest() override { fs::remove_all(dir); }

  // Checks only that the operation finishes. It may have failed, so callers look at succeeded() or
  // error() themselves.
  std::shared_ptr<engine::AssetOperation> Load(const std::string& key) {
    auto op = catalog->LoadAsset(key);
    EXPECT_TRUE(runner.RunUntil([&] { return op->isDone(); }, 20)) << key;
    return op;
  }
  // Kept out of the constructor so that a test can run without a decoder.
  void ProvideDecoder() {
    engine::ProvideService<engine::AudioDecoder>(runner.world(),
                                                 std::make_shared<SndfileAudioDecoder>());
  }

  fs::path dir;
  FrameRunner runner;
  std::shared_ptr<const engine::TypeRegistry> registry;
  std::shared_ptr<TableFetcher> fetcher = std::make_shared<TableFetcher>();
  std::shared_ptr<CatalogContentLoaders> loaders;
  std::unique_ptr<BundleCatalog> catalog;
};

TEST_F(CatalogMediaTest, ASpriteAndASoundLoadByKeyOnceEach) {
  ProvideDecoder();
  auto flag = Load("Sprites/Flag");
  ASSERT_TRUE(flag->succeeded()) << flag->error();
  auto sprite = flag->result.As<engine::Sprite>();
  ASSERT_TRUE(sprite);
  ASSERT_TRUE(sprite->texture);
  EXPECT_EQ(sprite->texture->width(), 4);
  EXPECT_EQ(sprite->texture->height(), 2);
  EXPECT_EQ(sprite->rect, (engine::PixelRect{0, 0, 4, 2})) << "the sprite shows all of it";
  // The picture is 4 wide, so columns 0 and 1 are green and 2 and 3 white. The two opposite
  // corners show that neither half nor row was mixed up.
  EXPECT_EQ(sprite->texture->GetPixel(0, 0), kGreen);
  EXPECT_EQ(sprite->texture->GetPixel(3, 1), kWhite);
  // Once on the GPU the picture may go; the file's bytes bring it back, the same.
  const engine::Bitmap decoded = sprite->texture->image();
  EXPECT_FALSE(sprite->texture->readable);
  // The copy above has to be taken before this call, because image() afterwards must bring the
  // pixels back and is compared with it by value.
  ASSERT_TRUE(sprite->texture->ReleaseImage());
  EXPECT_EQ(sprite->texture->width(), 4) << "the size stays while the pixels are away";
  EXPECT_EQ(sprite->texture->image(), decoded);
  EXPECT_EQ(runner.world().assets().Find("guid-flag"), sprite.Get());
  EXPECT_EQ(runner.world().assets().FindFirstLoaded<engine::Texture>(), sprite->texture.Get());

  // The sprite was loaded by address and found by guid; the sound goes the other way round.
  auto chime = Load("guid-chime");
  ASSERT_TRUE(chime->succeeded()) << chime->error();
  auto clip = chime->result.As<engine::AudioClip>();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), 8000);
  EXPECT_EQ(clip->samples(), 6);
  EXPECT_EQ(runner.world().assets().Find("Sounds/Chime"), clip.Get());

  // Each asset is asked for again by its other key. The same pointers and an unchanged count show
  // that nothing was loaded twice.
  const std::size_t assets = runner.world().assets().size();
  auto flagAgain = Load("guid-flag");
  auto chimeAgain = Load("Sounds/Chime");
  EXPECT_EQ(flagAgain->result.Get(), sprite.Get());
  EXPECT_EQ(chimeAgain->result.Get(), clip.Get());
  EXPECT_EQ(runner.world().assets().size(), assets);
}

TEST_F(CatalogMediaTest, BrokenAndUnsupportedFilesFailWithTheReasonAndLeaveNothing) {
  ProvideDecoder();
  const struct {
    const char* key;
    const char* error;  // how the message starts
  } cases[] = {
      {"Sprites/Broken", "media:sprites/broken.png: $: not a readable PNG: "},
      {"Sprites/Photo", "media:sprites/photo.jpg: $: a sprite must be a PNG file"},
      {"Sounds/Broken", "audio clip 'media:sounds/broken.wav': not a readable sound file"},
      {"Videos/Intro", "media:videos/intro.mp4: $: no loader for this media file"},
  };
  engine::LogCapture capture(runner.world().log());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto op = Load(c.key);
    EXPECT_FALSE(op->succeeded()) << c.key;
    // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
    // decoder's own wording free.
    EXPECT_EQ(op->error().rfind(c.error, 0), 0u) << op->error();
    // Checked after each case, so an asset left behind is reported under the key that caused it.
    EXPECT_EQ(runner.world().assets().size(), 0u) << c.key;
  }
}

TEST_F(CatalogMediaTest, ContentReferringToASoundLoadsItOnTheWay) {
  ProvideDecoder();
  auto timing = Load("Music/Timing");
  ASSERT_TRUE(timing->succeeded()) << timing->error();
  // The cast gives null both when nothing is registered and when the asset is of another type.
  // Only Music/Timing was asked for, so the clip can be here only as its dependency.
  auto* clip = dynamic_cast<engine::AudioClip*>(runner.world().assets().Find("Sounds/Chime"));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(timing->result.As<engine::MusicTiming>()->clip.Get(), clip);
  EXPECT_EQ(clip->samples(), 6);

  // A sound that does not decode fails what refers to it, with the decoder's reason.
  auto broken = Load("Music/Broken");
  EXPECT_FALSE(broken->succeeded());
  EXPECT_EQ(broken->error().rfind("audio clip 'media:sounds/broken.wav': not a readable sound", 0),
            0u)
      << broken->error();
  EXPECT_EQ(runner.world().assets().Find("Music/Broken"), nullptr);
}

TEST_F(CatalogMediaTest, ASoundWithoutAnAudioDecoderFailsClearly) {
  engine::LogCapture capture(runner.world().log());
  // The file itself is good and loads in other tests. Only the missing service can make it fail.
  auto op = Load("Sounds/Chime");
  EXPECT_FALSE(op->succeeded());
  EXPECT_EQ(op->error(), "audio clip 'media:sounds/chime.wav': no audio decoder service");
  EXPECT_EQ(runner.world().assets().size(), 0u);
}

}  // namespace
}  // namespace lumora::platform
