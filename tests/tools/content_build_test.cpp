/*
 * Runs the content build on a small source tree and checks what it writes, what the catalog can
 * load from it and how it refuses broken input. The fixture writes a valid tree under a temporary
 * folder; a test calls Build with the source and output folders and expects an empty list of
 * problems. Two tests then serve the built remote folder through FolderFetcher to a real
 * BundleCatalog and run frames until the content is live. The last one breaks the tree in one way
 * at a time and looks for the matching problem line.
 */
#include "support/table_fetcher.h"
#include "tools/lumora-content/build.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/engine_types.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "platform/audio/sndfile_audio_decoder.h"
#include "platform/catalog/bundle_catalog.h"
#include "platform/catalog/catalog_content_loaders.h"
#include "src/framework/framework_types.h"
#include "src/framework/state_handler.h"
#include "src/framework/state_machine.h"
#include "src/loading/addressable_sprite_loader.h"
#include "tests/platform/catalog/media_fixtures.h"

namespace lumora::content_tool {
namespace {

namespace fs = std::filesystem;

constexpr engine::Rgba8 kGreen{0, 135, 81, 255};
constexpr engine::Rgba8 kWhite{255, 255, 255, 255};

// Maps each regular file's path below `root`, with forward slashes, to its bytes. Two trees can
// then be compared with ==, whatever order the directory walk took; empty folders do not show.
std::map<std::string, std::string> ReadTree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[fs::relative(e.path(), root).generic_string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// Serves the files of a built remote folder as if from https://cdn.test/.
class FolderFetcher : public platform::Fetcher {
 public:
  explicit FolderFetcher(fs::path root) : root_(std::move(root)) {}
  using Done = ::lumora::testing::TableFetcher::Done;
  std::shared_ptr<platform::Fetch> Get(const std::string& url,
                                       const platform::FetchOptions&) override {
    const std::string prefix = "https://cdn.test/";
    std::ifstream in(root_ / url.substr(prefix.size()), std::ios::binary);
    // Without a body, Done reports HTTP 404; otherwise the whole file is there as soon as Get
    // returns.
    if (url.rfind(prefix, 0) != 0 || !in) return std::make_shared<Done>(std::nullopt);
    return std::make_shared<Done>(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }

 private:
  fs::path root_;
};

// The members are public because the case table's lambdas reach them through a ContentBuildTest
// reference, which protected access would not allow from a derived test.
class ContentBuildTest : public ::testing::Test {
 public:
  // The process id and the test name keep tests that run in parallel out of each other's folders.
  ContentBuildTest()
      : dir(fs::temp_directory_path() /
            ("lumora-build-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    Populate();
  }
  ~ContentBuildTest() override { fs::remove_all(dir); }

  // Starts from nothing and rebuilds both the files and `manifest`, so it also drops earlier build
  // output and undoes whatever a test changed.
  void Populate() {
    fs::remove_all(dir);
    Write("packaged/scenes/App.scene.json", R"({"objects": [{"id": 1, "name": "App"}]})");
    Write("packaged/settings.json", R"({"profile": "dev"})");
    Write("packaged/flow/ready.asset.json", R"({"type": "State", "address": "flow/ready"})");
    Write("remote/Experiences/nigeria.json", R"({"title": "Nigeria"})");
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end. One zero, one 1 and the five letters of "video" make 7.
    Write("remote/videos/intro.mp4", std::string("\0\1video", 7));
    // The machine refers to one state from its own bundle and to one packaged state, so it covers
    // a reference that leaves the remote content.
    Write("catalog/shared/flow.asset.json", R"({"type": "StateMachine", "address": "flow/tour",
        "fields": {"states": [{"asset": "flow/tour/open"}, {"asset": "flow/ready"}],
                   "defaultState": {"asset": "flow/ready"}}})");
    Write("catalog/shared/open.asset.json",
          R"({"type": "State", "guid": "guid-open", "address": "flow/tour/open"})");
    // Door starts inactive and is switched on by the Handler's enter call for flow/tour/open.
    // Speaker names its clip by guid, the one key the sound has.
    Write("catalog/tour/Tour.scene.json", R"({"objects": [
        {"id": 1, "name": "Tour"}, {"id": 2, "name": "Door", "parent": 1, "active": false},
        {"id": 3, "name": "Handler", "parent": 1, "components": [{"type": "StateHandler",
          "fields": {"stateMachine": {"asset": "flow/tour"}, "state": {"asset": "flow/tour/open"},
            "OnStateEnterEvent": [{"target": {"object": 2}, "method": "SetActive",
                                   "args": [true]}]}}]},
        {"id": 4, "name": "Speaker", "parent": 1, "components": [{"type": "AudioSource",
          "fields": {"clip": {"asset": "guid-chime"}, "playOnAwake": false}}]}]})");
    Write("catalog/tour/poster.png", platform::testing::PngBytes(6, 4, kGreen, kWhite));
    Write("catalog/tour/chime.wav", platform::testing::WavBytes({0, 9000, 0, -9000}));
    Write("catalog/lonely/Lonely.scene.json", R"({"objects": [{"id": 1, "name": "Lonely"}]})");
    // A braced list of pairs that each start with a string becomes a JSON object and other lists
    // become arrays, so the nesting of braces matters. The broken cases address bundles by
    // position: 0 is tour, 1 is shared and 2 is lonely. Only tour has a dependency, which makes
    // lonely the place to try references that must not resolve. The shared files give just a path,
    // so their keys have to come from the files themselves.
    manifest = {
        {"bundles",
         {{{"id", "tour"},
           {"dependencies", {"shared"}},
           {"files",
            {{{"path", "tour/Tour.scene.json"},
              {"address", "Experiences/Tour"},
              {"labels", {"experience"}}},
             {{"path", "tour/poster.png"}, {"address", "Sprites/Poster"}},
             {{"path", "tour/chime.wav"}, {"guid", "guid-chime"}}}}},
          {{"id", "shared"},
           {"files", {{{"path", "shared/open.asset.json"}}, {{"path", "shared/flow.asset.json"}}}}},
          {{"id", "lonely"},
           {"files", {{{"path", "lonely/Lonely.scene.json"}, {"guid", "guid-lonely"}}}}}}}};
    WriteManifest();
  }

  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((dir / "src" / path).parent_path());
    std::ofstream(dir / "src" / path, std::ios::binary) << text;
  }
  void WriteManifest() { Write("catalog/bundles.json", manifest.dump(2)); }

  fs::path dir;
  // The manifest as last edited; a change reaches the build only after WriteManifest.
  nlohmann::json manifest;
};

// Builds the same source into two folders and compares all names and bytes, so anything that
// varies between runs, such as a time or a map order, would show up here.
TEST_F(ContentBuildTest, BuildsPackagedAndRemoteFoldersByteForByteTheSameEachTime) {
  // Build returns its problems as lines, and an empty list means success.
  ASSERT_EQ(Build(dir / "src", dir / "a"), std::vector<std::string>{});
  // An earlier build's bundles must not survive into the next one.
  std::ofstream(dir / "b" / "remote" / "bundles" / "stale.bundle") << "old";
  ASSERT_EQ(Build(dir / "src", dir / "b"), std::vector<std::string>{});
  const auto a = ReadTree(dir / "a");
  EXPECT_EQ(a, ReadTree(dir / "b"));

  std::vector<std::string> names;
  for (const auto& [name, bytes] : a) names.push_back(name);
  // A bundle's file name is its id followed by sixteen lowercase hex digits.
  const std::string hashed = "^remote/bundles/(lonely|shared|tour)-[0-9a-f]{16}\\.bundle$";
  for (const auto& name : names) {
    if (name.rfind("remote/bundles/", 0) == 0) {
      EXPECT_TRUE(std::regex_match(name, std::regex(hashed))) << name;
    }
  }
  EXPECT_EQ(a.count("packaged/settings.json"), 1u);
  EXPECT_EQ(a.count("packaged/scenes/App.scene.json"), 1u);
  // The zero byte at the start shows that the file was copied as binary data and not as text.
  EXPECT_EQ(a.at("remote/videos/intro.mp4"), std::string("\0\1video", 7));
  EXPECT_EQ(a.count("remote/Experiences/nigeria.json"), 1u);

  std::string error;
  auto catalog = platform::CatalogFile::Parse(a.at("remote/catalog.json"), error);
  ASSERT_TRUE(catalog) << error;
  EXPECT_EQ(catalog->bundles().size(), 3u);
  const auto* poster = catalog->FindEntry("Sprites/Poster");
  ASSERT_NE(poster, nullptr);
  // The manifest names no type for the poster, so the build has to work it out.
  EXPECT_EQ(poster->type, "sprite");
  EXPECT_EQ(catalog->FindEntry("guid-open")->address, "flow/tour/open")
      << "an asset's keys come from its file";
  // The label sits on one file, the Tour scene, so it resolves to a single entry.
  EXPECT_EQ(catalog->Resolve("experience").size(), 1u);
}

// Follows one scene from source files through Build and the catalog into a running world, and then
// uses it: a state change must reach the authored event call, and the sound must be attached to
// its component.
TEST_F(ContentBuildTest, ABuiltSceneLoadsThroughTheCatalogIntoLiveObjects) {
  ASSERT_EQ(Build(dir / "src", dir / "out"), std::vector<std::string>{});
  engine::FrameRunner runner;
  auto registry = std::make_shared<engine::TypeRegistry>();
  engine::RegisterEngineTypes(*registry);
  // The Tour scene and its flow use StateHandler, State and StateMachine, which are framework
  // types and not engine types.
  RegisterFrameworkTypes(*registry);
  // The packaged flow asset is loaded with the app; the remote scene refers to it.
  runner.world().assets().Create<State>("ready", "", "flow/ready");
  // The scene's clip is a WAV file, so the world needs a decoder.
  engine::ProvideService<engine::AudioDecoder>(runner.world(),
                                               std::make_shared<platform::SndfileAudioDecoder>());

  platform::BundleCatalog::Options o;
  o.catalogUrl = "https://cdn.test/catalog.json";
  o.cacheDirectory = dir / "cache";
  auto loaders = platform::CatalogContentLoaders::Install(o, registry, runner.world());
  platform::BundleCatalog catalog(runner.world(),
                                  std::make_shared<FolderFetcher>(dir / "out" / "remote"), o);
  auto load = catalog.LoadScene("Experiences/Tour", engine::LoadSceneMode::Additive);
  // The load advances with the frames, so they are run here until it is done.
  ASSERT_TRUE(runner.RunUntil([&] { return load->isDone(); }, 20));
  ASSERT_TRUE(load->succeeded()) << load->error();

  // The test asked only for the scene; the machine comes from the shared bundle that tour depends
  // on. The cast is unchecked, so the address must belong to a StateMachine.
  auto* machine = static_cast<StateMachine*>(runner.world().assets().Find("flow/tour"));
  ASSERT_NE(machine, nullptr);
  engine::SceneObject* door = runner.world().FindObject("Door", true);
  ASSERT_NE(door, nullptr);
  // Checked before the state change, since otherwise the later check could pass without the event
  // having run.
  EXPECT_FALSE(door->activeSelf());
  // The state is found by guid here while the scene refers to it by address; both keys must lead
  // to the same object for the handler to react.
  machine->ChangeToState(static_cast<State*>(runner.world().assets().Find("guid-open")));
  runner.RunFrames(2);
  EXPECT_TRUE(door->activeSelf()) << "the authored enter call ran";
  auto* speaker = runner.world().FindObject("Speaker", true)->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(speaker->clip) << "the bundled sound it refers to loaded with it";
  EXPECT_EQ(speaker->clip->samples(), 4);
}

// Loads the two kinds of media in the tour bundle as single assets: the sprite by its address
// through the UI loader, the sound by its guid straight from the catalog.
TEST_F(ContentBuildTest, ABuiltSpriteShowsOnAUiImageAndABuiltSoundLoads) {
  ASSERT_EQ(Build(dir / "src", dir / "out"), std::vector<std::string>{});
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  auto registry = std::make_shared<engine::TypeRegistry>();
  engine::RegisterEngineTypes(*registry);
  engine::ProvideService<engine::AudioDecoder>(world,
                                               std::make_shared<platform::SndfileAudioDecoder>());
  platform::BundleCatalog::Options o;
  o.catalogUrl = "https://cdn.test/catalog.json";
  o.cacheDirectory = dir / "cache";
  auto loaders = platform::CatalogContentLoaders::Install(o, registry, world);
  auto catalog = std::make_shared<platform::BundleCatalog>(
      world, std::make_shared<FolderFetcher>(dir / "out" / "remote"), o);
  // The loader component is given no catalog of its own, so this one is offered as a service of
  // the world. The test keeps its pointer for the sound below.
  engine::ProvideService<engine::Catalog>(world, catalog);

  engine::SceneObject& holder = world.CreateObject("Poster");
  auto& image = world.CreateObject("Image", &holder).AddComponent<engine::Image>();
  auto& loader = holder.AddComponent<AddressableSpriteLoader>();
  loader.targetImage = &image;
  bool completed = false;
  // The callback captures locals by reference, so it has to run before the test ends; the wait
  // below sees to that.
  loader.LoadSprite("Sprites/Poster", [&](engine::CatalogOperation& op) {
    completed = true;
    EXPECT_TRUE(op.succeeded()) << op.error();
  });
  ASSERT_TRUE(runner.RunUntil([&] { return completed; }, 20));
  runner.RunFrame();
  auto sprite = image.sprite.As<engine::Sprite>();
  ASSERT_TRUE(sprite) << "the image shows the bundle's sprite";
  ASSERT_TRUE(sprite->texture);
  // Size and corner colour match the 6 by 4 picture written in Populate, so this is the bundled
  // image and not a placeholder.
  EXPECT_EQ(sprite->texture->width(), 6);
  EXPECT_EQ(sprite->texture->height(), 4);
  EXPECT_EQ(sprite->texture->GetPixel(0, 0), kGreen);
  // The image and the asset database must share one sprite object, not hold two equal copies.
  EXPECT_EQ(world.assets().Find("Sprites/Poster"), sprite.Get());

  auto sound = catalog->LoadAsset("guid-chime");
  ASSERT_TRUE(runner.RunUntil([&] { return sound->isDone(); }, 20));
  ASSERT_TRUE(sound->succeeded()) << sound->error();
  auto clip = sound->result.As<engine::AudioClip>();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), 4);
}

// Goes through a table of single defects. Each entry names the defect, applies it to a fresh tree
// and gives the start of the problem line expected from Build.
TEST_F(ContentBuildTest, ABrokenInputFailsTheBuildWithOneLineEachAndWritesNothing) {
  const struct {
    const char* what;
    std::function<void(ContentBuildTest&)> breakIt;
    // Compared as a prefix. Entries that end in a colon and a space leave out the decoder's own
    // wording, which can differ between library versions.
    std::string line;
  } cases[] = {
      {"unknown field in a bundled scene",
       [](ContentBuildTest& t) {
         t.Write("catalog/lonely/Lonely.scene.json",
                 R"({"objects": [{"id": 1, "name": "L", "colour": 2}]})");
       },
       "catalog/lonely/Lonely.scene.json: $.objects[id=1 name=\"L\"].colour: unknown member "
       "'colour' of an object"},
      {"a reference into a bundle that is not a dependency",
       [](ContentBuildTest& t) {
         // flow/tour does exist, in the shared bundle, but lonely does not list that bundle, so
         // the key must count as missing.
         t.Write("catalog/lonely/Lonely.scene.json",
                 R"({"objects": [{"id": 1, "name": "L", "components": [{"type": "StateHandler",
                     "fields": {"stateMachine": {"asset": "flow/tour"}}}]}]})");
       },
       "catalog/lonely/Lonely.scene.json: $.objects[id=1 name=\"L\"].components[0].fields.stateMachine: no "
       "asset 'flow/tour'"},
      {"a sound of a bundle that is not a dependency",
       [](ContentBuildTest& t) {
         // The same rule for media: guid-chime belongs to tour, which lonely does not depend on.
         t.Write("catalog/lonely/Lonely.scene.json",
                 R"({"objects": [{"id": 1, "name": "L", "components": [{"type": "AudioSource",
                     "fields": {"clip": {"asset": "guid-chime"}}}]}]})");
       },
       "catalog/lonely/Lonely.scene.json: $.objects[id=1 name=\"L\"].components[0].fields.clip: no asset "
       "'guid-chime'"},
      {"a broken bundled asset",
       [](ContentBuildTest& t) {
         t.Write("catalog/shared/open.asset.json", R"({"type": "State", "guid": 5})");
       },
       "catalog/shared/open.asset.json: $.guid: expected a string"},
      {"an unsafe path",
       [](ContentBuildTest& t) {
         // Seen from the catalog folder this path leads to a real file, so the refusal must come
         // from the form of the path and not from a failed lookup.
         t.manifest["bundles"][2]["files"][0]["path"] = "../packaged/settings.json";
         t.WriteManifest();
       },
       "catalog/bundles.json: $.bundles[2].files[0].path: not a safe relative path"},
      {"an unknown dependency",
       [](ContentBuildTest& t) {
         // Lonely has no dependencies member; the assignment adds one, and the braces make it an
         // array.
         t.manifest["bundles"][2]["dependencies"] = {"nowhere"};
         t.WriteManifest();
       },
       "catalog/bundles.json: $: bundle 'lonely' depends on unknown 'nowhere'"},
      {"a key used twice",
       [](ContentBuildTest& t) {
         // Lonely now claims the guid that open.asset.json declares inside itself. The clash is
         // thus between a key from the manifest and a key from an asset file, and the message must
         // name both files.
         t.manifest["bundles"][2]["files"][0]["guid"] = "guid-open";
         t.WriteManifest();
       },
       "catalog/shared/open.asset.json: $: the key 'guid-open' is already used by "
       "catalog/lonely/Lonely.scene.json"},
      {"a sprite that does not decode",
       [](ContentBuildTest& t) { t.Write("catalog/tour/poster.png", "not really a png"); },
       "catalog/tour/poster.png: $: not a readable PNG: "},
      {"a sound that does not decode",
       [](ContentBuildTest& t) {
         // Twenty bytes end inside the WAV header, before any sample.
         t.Write("catalog/tour/chime.wav", platform::testing::WavBytes({1, 2}).substr(0, 20));
       },
       "catalog/tour/chime.wav: $: audio clip 'catalog/tour/chime.wav': "},
      {"media no loader takes",
       [](ContentBuildTest& t) {
         // A video is accepted in the remote folder, as Populate shows, but not as a file of a
         // bundle.
         t.manifest["bundles"][0]["files"].push_back(
             {{"path", "tour/intro.mp4"}, {"address", "Videos/Intro"}});
         t.WriteManifest();
         t.Write("catalog/tour/intro.mp4", "video");
       },
       "catalog/tour/intro.mp4: $: a bundle carries only PNG sprites, WAV or Ogg sounds, glTF "
       "models and their .bin buffers"},
      {"a model the app cannot read",
       [](ContentBuildTest& t) {
         // Models are a kind that bundles accept, so this case gets past the file type and must
         // fail on the content.
         t.manifest["bundles"][0]["files"].push_back(
             {{"path", "tour/figure.glb"}, {"address", "Models/Figure"}});
         t.WriteManifest();
         t.Write("catalog/tour/figure.glb", "glTF but truncated");
       },
       "catalog/tour/figure.glb: not a glTF 2.0 file it can read"},
      {"a broken packaged file",
       [](ContentBuildTest& t) { t.Write("packaged/flow/ready.asset.json", "{"); },
       "packaged/flow/ready.asset.json: $: not valid JSON"},
      {"a name the build writes itself",
       [](ContentBuildTest& t) { t.Write("remote/catalog.json", "{}"); },
       "remote/catalog.json: $: the build writes this name itself"},
  };
  for (const auto& c : cases) {
    // Undoes the previous case in the files and in the manifest, and removes any output folder, so
    // the check at the end of the loop concerns this build alone.
    Populate();
    c.breakIt(*this);
    const auto problems = Build(dir / "src", dir / "out");
    // Stops the test here, since an accepted defect leaves no lines to compare.
    ASSERT_FALSE(problems.empty()) << c.what;
    // Decoders' own reasons follow the line's start.
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [&](const std::string& p) { return p.rfind(c.line, 0) == 0; }))
        << c.what << ": got " << ::testing::PrintToString(problems);
    // Even the output folder must be absent: a failed build may not leave a partial result that
    // could be taken for a finished one.
    EXPECT_FALSE(fs::exists(dir / "out")) << c.what;
  }
}

}  // namespace
}  // namespace lumora::content_tool
