/*
 * Runs scene, asset and template loading through a bundle catalog whose downloads are answered
 * from a table in memory. The fixture registers two test types, packs JSON content into three
 * bundles and publishes them with a catalog in the fetcher; a test then creates the catalog,
 * starts a load and runs frames until it is done. References between files are followed through
 * the bundle's dependencies, and the tests check object identity, failure messages and what is
 * left in the world. Packaged content has to be set before the catalog is created, because it is
 * passed in at that point.
 */
#include "platform/catalog/catalog_content_loaders.h"
#include "support/table_fetcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/content/engine_types.h"
#include "engine/content/packaged_content.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_builder.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "platform/crypto/sha256.h"

namespace lumora::platform {
namespace {

namespace fs = std::filesystem;
using engine::FrameRunner;

// Test asset that can refer to another one of its type, so loading one makes a second load, here
// across bundles.
class Palette : public engine::DataAsset {
 public:
  float warmth = 0;
  engine::Ref<Palette> base;
  static void Describe(engine::TypeBuilder<Palette>& t) {
    t.field("warmth", &Palette::warmth).field("base", &Palette::base);
  }
};

// Holds one reference of each sort the loaders must fill: an asset, a template, and an object in
// the same file.
class Painter : public engine::Component {
 public:
  engine::Ref<Palette> palette;
  engine::Ref<engine::SceneTemplate> frame;
  engine::Ref<engine::SceneObject> easel;
  bool awakeSawPalette = false;
  // Records the state at the time of the call, since a check after the load could not tell whether
  // palette was set before or after Awake.
  void Awake() override { awakeSawPalette = static_cast<bool>(palette); }
  static void Describe(engine::TypeBuilder<Painter>& t) {
    t.field("palette", &Painter::palette)
        .field("frame", &Painter::frame)
        .field("easel", &Painter::easel);
  }
};

using ::lumora::testing::TableFetcher;

constexpr const char* kLoadersCatalogUrl = "https://cdn.test/catalog.json";

// Two bundles: "shared" with a base palette, and "gallery" (depending on shared) with a scene
// that refers to a palette and a template of its own bundle, which refer on into shared.
class CatalogContentLoadersTest : public ::testing::Test {
 protected:
  CatalogContentLoadersTest()
      : dir(fs::temp_directory_path() /
            ("lumora-loaders-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir);
    // Types are registered while the registry can still be changed; after that the fixture keeps
    // it as a pointer to const. The content must be filled in before Publish packs it.
    auto types = std::make_shared<engine::TypeRegistry>();
    engine::RegisterEngineTypes(*types);
    types->Register<Palette>("Palette");
    types->Register<Painter>("Painter");
    registry = types;
    // Assets are named by address or guid, objects by their id within the same file: the Painter's
    // easel 3 is the Easel object, while easel 1 in the template is its own root, Frame.
    gallery = {
        {"scenes/Gallery.scene.json", R"({"objects": [
          {"id": 1, "name": "Gallery"},
          {"id": 2, "name": "Painter", "parent": 1, "components": [{"type": "Painter", "fields": {
            "palette": {"asset": "palettes/warm"}, "frame": {"asset": "templates/frame"},
            "easel": {"object": 3}}}]},
          {"id": 3, "name": "Easel", "parent": 1}]})"},
        {"palettes/warm.asset.json",
         R"({"type": "Palette", "address": "palettes/warm", "fields": {"warmth": 0.8,
             "base": {"asset": "guid-base"}}})"},
        {"templates/frame.template.json", R"({"address": "templates/frame", "objects": [
          {"id": 1, "name": "Frame", "components": [{"type": "Painter", "fields": {
            "palette": {"asset": "guid-base"}, "easel": {"object": 1}}}]}]})"},
        {"scenes/Broken.scene.json",
         R"({"objects": [{"id": 1, "name": "Half"}, {"id": 2, "name": "Bad", "components": [
             {"type": "Painter", "fields": {"colour": 1}}]}]})"},
        {"scenes/Stray.scene.json", R"({"objects": [{"id": 1, "name": "Stray", "components": [
             {"type": "Painter", "fields": {"palette": {"asset": "palettes/other"}}}]}]})"},
        {"scenes/Studio.scene.json", R"({"objects": [{"id": 1, "name": "Studio", "components": [
             {"type": "Painter", "fields": {"palette": {"asset": "palettes/studio"}}}]}]})"},
    };
    Publish();
  }
  ~CatalogContentLoadersTest() override { fs::remove_all(dir); }

  // Packs the content and rebuilds the catalog from it. A test that changes gallery must call this
  // again, or the fetcher keeps serving the earlier bytes. Sizes and hashes are computed afresh,
  // so altered content still passes verification and reaches the loaders.
  void Publish() {
    const std::string shared = BundleFile::Write(
        {{"base.asset.json",
          R"({"type": "Palette", "guid": "guid-base", "fields": {"warmth": 0.1}})"}});
    const std::string galleryBytes = BundleFile::Write(gallery);
    const std::string other = BundleFile::Write(
        {{"other.asset.json", R"({"type": "Palette", "address": "palettes/other"})"}});
    CatalogFile c;
    // The record holds a name relative to the catalog's URL, while the fetcher's table is keyed by
    // the full URL, so the two must be built from the same id.
    auto bundle = [&](const std::string& id, const std::string& bytes,
                      std::vector<std::string> deps) {
      c.AddBundle({id, id + ".bundle", static_cast<std::int64_t>(bytes.size()), Sha256Hex(bytes),
                   std::move(deps)});
      fetcher->bodies["https://cdn.test/" + id + ".bundle"] = bytes;
    };
    bundle("shared", shared, {});
    bundle("gallery", galleryBytes, {"shared"});
    bundle("other", other, {});
    c.AddEntry({"Scenes/Gallery",
                "guid-gallery",
                "scene",
                "gallery",
                "scenes/Gallery.scene.json",
                {"experience"}});
    c.AddEntry({"Scenes/Broken", "", "scene", "gallery", "scenes/Broken.scene.json", {}});
    c.AddEntry({"Scenes/Stray", "", "scene", "gallery", "scenes/Stray.scene.json", {}});
    c.AddEntry({"Scenes/Studio", "", "scene", "gallery", "scenes/Studio.scene.json", {}});
    c.AddEntry({"palettes/warm", "", "asset", "gallery", "palettes/warm.asset.json", {}});
    c.AddEntry({"templates/frame", "", "template", "gallery", "templates/frame.template.json", {}});
    // The base palette has no address, so its guid is the key that the other files use for it.
    c.AddEntry({"", "guid-base", "asset", "shared", "base.asset.json", {}});
    c.AddEntry({"palettes/other", "", "asset", "other", "other.asset.json", {}});
    fetcher->bodies[kLoadersCatalogUrl] = c.ToJson();
  }

  std::unique_ptr<BundleCatalog> Make() {
    BundleCatalog::Options o;
    o.catalogUrl = kLoadersCatalogUrl;
    o.cacheDirectory = dir / "bundles";
    // Install works with the options, so it has to run before they are moved into the catalog.
    // packaged is passed here too, so a test sets it before calling Make.
    loaders = CatalogContentLoaders::Install(o, registry, runner.world(), packaged);
    return std::make_unique<BundleCatalog>(runner.world(), fetcher, std::move(o));
  }

  // Done includes failed, so callers check succeeded() separately. The bound of 20 makes a load
  // that does not end fail the test instead of hanging it.
  template <class Op>
  bool Finish(const std::shared_ptr<Op>& op) {
    return runner.RunUntil([&] { return op->isDone(); }, 20);
  }

  fs::path dir;
  // Declared before the loaders and so destroyed after them; the catalogs are locals of the tests
  // and go earlier still.
  FrameRunner runner;
  std::shared_ptr<const engine::TypeRegistry> registry;
  std::shared_ptr<TableFetcher> fetcher = std::make_shared<TableFetcher>();
  std::shared_ptr<CatalogContentLoaders> loaders;
  std::shared_ptr<const engine::PackagedContent> packaged;  // none unless a test sets one
  std::map<std::string, std::string> gallery;
};

TEST_F(CatalogContentLoadersTest, ASceneByAddressBecomesLiveObjectsWithItsAssetsLoadedFirst) {
  auto catalog = Make();
  auto load = catalog->LoadScene("Scenes/Gallery", engine::LoadSceneMode::Additive);
  ASSERT_TRUE(Finish(load));
  ASSERT_TRUE(load->succeeded()) << load->error();

  auto* painter = runner.world().FindObjectOfType<Painter>();
  ASSERT_NE(painter, nullptr);
  EXPECT_TRUE(painter->awakeSawPalette);
  ASSERT_TRUE(painter->palette);
  EXPECT_FLOAT_EQ(painter->palette->warmth, 0.8f);
  ASSERT_TRUE(painter->palette->base) << "the dependency bundle's asset loaded too";
  EXPECT_FLOAT_EQ(painter->palette->base->warmth, 0.1f);
  EXPECT_EQ(painter->easel.Get(), runner.world().FindObject("Easel"));

  // The template came from the bundle as an asset: a clone points into itself.
  ASSERT_TRUE(painter->frame);
  engine::SceneObject& clone = engine::Instantiate(*painter->frame, &painter->sceneObject());
  // Object 1 in the template's JSON must map to the clone itself, not to the template or to the
  // scene's Easel.
  EXPECT_EQ(clone.GetComponent<Painter>()->easel.Get(), &clone);
  // Assets are shared, not copied: the clone's guid-base is the very Palette that the warm one has
  // as its base.
  EXPECT_EQ(clone.GetComponent<Painter>()->palette.Get(), painter->palette->base.Get());

  // A second scene sharing the assets reuses the loaded ones.
  const std::size_t assets = runner.world().assets().size();
  // The guid names the same scene as the address did. An equal asset count shows that the palettes
  // and the template were found again rather than added twice.
  auto again = catalog->LoadScene("guid-gallery", engine::LoadSceneMode::Additive);
  ASSERT_TRUE(Finish(again));
  EXPECT_EQ(runner.world().assets().size(), assets);
}

TEST_F(CatalogContentLoadersTest, AnAssetByKeyLoadsWithWhatItRefersTo) {
  auto catalog = Make();
  auto load = catalog->LoadAsset("palettes/warm");
  ASSERT_TRUE(Finish(load));
  ASSERT_TRUE(load->succeeded()) << load->error();
  auto palette = load->result.As<Palette>();
  ASSERT_TRUE(palette);
  ASSERT_TRUE(palette->base);
  EXPECT_EQ(palette->base.Get(), runner.world().assets().Find("guid-base"));

  auto same = catalog->LoadAsset("palettes/warm");
  ASSERT_TRUE(Finish(same));
  EXPECT_EQ(same->result.Get(), load->result.Get());
}

TEST_F(CatalogContentLoadersTest, BrokenContentFailsTheLoadAndLeavesNothingBehind) {
  // A string where a number belongs breaks this asset alone. Scenes/Gallery then fails through its
  // reference to it, though the scene file itself is valid.
  gallery["palettes/warm.asset.json"] = R"({"type": "Palette", "address": "palettes/warm",
      "fields": {"warmth": "hot"}})";
  Publish();
  auto catalog = Make();
  // Each message starts with the bundle and file, then gives the JSON path to the fault, with
  // objects shown by id and name and components by an index from 0.
  const struct {
    const char* key;
    const char* error;
  } cases[] = {
      {"Scenes/Broken",
       "gallery:scenes/Broken.scene.json: $.objects[id=2 name=\"Bad\"].components[0]."
       "fields.colour: "},
      {"Scenes/Gallery", "gallery:palettes/warm.asset.json: $.fields.warmth: expected a number"},
      // palettes/other exists, but in a bundle the scene's bundle does not depend on.
      {"Scenes/Stray",
       "gallery:scenes/Stray.scene.json: $.objects[id=1 name=\"Stray\"].components[0].fields."
       "palette: no asset 'palettes/other'"},
  };
  for (const auto& c : cases) {
    engine::LogCapture capture(runner.world().log());
    auto load = catalog->LoadScene(c.key, engine::LoadSceneMode::Additive);
    ASSERT_TRUE(Finish(load)) << c.key;
    EXPECT_FALSE(load->succeeded()) << c.key;
    // Compares only the start of the message, so the reason after "colour: " is left open.
    EXPECT_EQ(load->error().rfind(c.error, 0), 0u) << load->error();
  }
  // Half is valid and comes before the faulty object in its file, so finding it would mean that a
  // partly built scene was left in the world.
  EXPECT_EQ(runner.world().FindObject("Half", true), nullptr);
  EXPECT_EQ(runner.world().FindObject("Gallery", true), nullptr);
  EXPECT_EQ(runner.world().assets().Find("palettes/warm"), nullptr);
  EXPECT_NE(runner.world().assets().Find("guid-base"), nullptr)
      << "a good asset of the batch is kept; only the broken file is dropped";
}

// A bundle may name a packaged asset that nothing has loaded yet (a packaged shader, say): it
// is read from the packaged folder on demand, once.
TEST_F(CatalogContentLoadersTest, APackagedAssetLoadsWhenABundleFirstNamesIt) {
  fs::create_directories(dir / "packaged" / "palettes");
  std::ofstream(dir / "packaged" / "palettes" / "studio.asset.json")
      << R"({"type": "Palette", "address": "palettes/studio", "fields": {"warmth": 0.5}})";
  {
    // This catalog is made while packaged is still null and ends with the block, so the next one
    // works with the packaged folder over the same world.
    auto catalog = Make();
    engine::LogCapture capture(runner.world().log());
    auto load = catalog->LoadScene("Scenes/Studio", engine::LoadSceneMode::Additive);
    ASSERT_TRUE(Finish(load));
    EXPECT_FALSE(load->succeeded()) << "without the packaged folder the key is unknown";
    EXPECT_NE(load->error().find("no asset 'palettes/studio'"), std::string::npos) << load->error();
  }
  packaged = std::make_shared<engine::PackagedContent>(dir / "packaged", registry);
  auto catalog = Make();
  auto load = catalog->LoadScene("Scenes/Studio", engine::LoadSceneMode::Additive);
  ASSERT_TRUE(Finish(load));
  ASSERT_TRUE(load->succeeded()) << load->error();
  auto* painter = runner.world().FindObjectOfType<Painter>();
  ASSERT_NE(painter, nullptr);
  ASSERT_TRUE(painter->palette);
  EXPECT_FLOAT_EQ(painter->palette->warmth, 0.5f);
  EXPECT_EQ(painter->palette.Get(), runner.world().assets().Find("palettes/studio"));

  // Packaged or not, what the bundle does not reach stays unknown.
  engine::LogCapture capture(runner.world().log());
  // The catalog lists palettes/other, but it is neither in the packaged folder nor in a bundle
  // that gallery depends on.
  auto stray = catalog->LoadScene("Scenes/Stray", engine::LoadSceneMode::Additive);
  ASSERT_TRUE(Finish(stray));
  EXPECT_FALSE(stray->succeeded());
}

}  // namespace
}  // namespace lumora::platform
