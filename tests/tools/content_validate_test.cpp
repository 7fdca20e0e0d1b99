/*
 * Runs Validate over small content trees written to temporary folders and compares the problem
 * lines it returns. The trees cover templates with variants and scene instances, bundles that may
 * reach only some of the assets, and shader assets that must compile. An empty result means valid;
 * otherwise each expected line starts with the file's path relative to the checked folder, then
 * gives the place inside it and the reason. Where several lines are expected, the comparison does
 * not depend on their order.
 */
#include "tools/lumora-content/validate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/platform/render/software_gl.h"
#include "tests/platform/temp_dir.h"

namespace lumora::content_tool {
namespace {

namespace fs = std::filesystem;

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// A card template, a variant of it, and a scene placing both, with the real registry's types.
const std::map<std::string, std::string> kCards = {
    {"templates/card.template.json", R"({"address": "templates/card", "objects": [
       {"name": "Card", "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.5}}],
        "children": [{"name": "Title", "components": [{"type": "Button", "fields": {"onClick": [
          {"target": {"path": "../Badge"}, "method": "SetActive", "args": [true]}]}}]},
          {"name": "Badge", "active": false}]}]})"},
    {"templates/card-gold.template.json", R"({"address": "templates/card-gold", "objects": [
       {"template": "templates/card", "overrides": {
          ".": {"components": [{"type": "CanvasGroup", "fields": {"alpha": 1}}]}}}]})"},
    {"scenes/Cards.scene.json", R"({"objects": [{"name": "Cards", "children": [
       {"template": "templates/card", "name": "Plain"},
       {"template": "templates/card-gold", "name": "Gold", "overrides": {
          "Title": {"components": [{"type": "Button", "fields": {"interactable": false}}]}}}]}]})"},
};

class ContentValidateTest : public ::testing::Test {
 protected:
  ContentValidateTest()
      : root_(fs::temp_directory_path() /
              ("lumora-validate-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(root_);
  }
  ~ContentValidateTest() override { fs::remove_all(root_); }

  // Writing to an existing name replaces the file, so a test can lay down a good tree and then
  // break parts of it with a second call.
  void Write(const std::map<std::string, std::string>& files) {
    for (const auto& [name, text] : files) {
      fs::create_directories((root_ / name).parent_path());
      std::ofstream(root_ / name, std::ios::binary) << text;
    }
  }

  fs::path root_;
};

TEST_F(ContentValidateTest, AcceptsInstancesAndVariants) {
  // The gold variant overrides the card's root through the key ".", and the scene overrides the
  // Title that the variant inherits, so names have to resolve through two levels of template.
  Write(kCards);
  EXPECT_THAT(Validate(root_), IsEmpty());
}

// Files are read in directory order, so the lines come in no fixed order.
TEST_F(ContentValidateTest, NamesTheBrokenInstancesAndWhatDependsOnThem) {
  Write(kCards);
  // Replaces the card with one whose Button target ../Nope climbs from Title to Card and finds no
  // such child. The refused card then counts as missing, so its variant and the Plain instance
  // each report it; Gold, which uses the variant, has no expected line of its own.
  Write({{"templates/card.template.json", R"({"address": "templates/card", "objects": [
            {"name": "Card", "children": [{"name": "Title", "components": [{"type": "Button",
              "fields": {"onClick": [{"target": {"path": "../Nope"}, "method": "SetActive",
                                      "args": [true]}]}}]}]}]})"},
         {"scenes/Other.scene.json", R"({"objects": [{"name": "Lone", "children": [
            {"template": "templates/missing", "name": "Ghost"}]}]})"}});
  EXPECT_THAT(Validate(root_),
              UnorderedElementsAre(
                  "templates/card.template.json: $.objects[name=\"Card\"].children[name=\"Title\"]"
                  ".components[0].fields.onClick[0].target: path '../Nope': 'Card' has no child "
                  "'Nope'",
                  "templates/card-gold.template.json: $.objects[0].template: no template "
                  "'templates/card'",
                  "scenes/Cards.scene.json: $.objects[name=\"Cards\"].children[name=\"Plain\"]"
                  ".template: no template 'templates/card'",
                  "scenes/Other.scene.json: $.objects[name=\"Lone\"].children[name=\"Ghost\"]"
                  ".template: no template 'templates/missing'"));
}

// Each bundle is checked with what the app gives it: the packaged assets, its own files and its
// dependencies' files. A lesson template sends its sound to a mixer group of the sounds bundle,
// and its mixer's root lives in the packaged folder.
TEST_F(ContentValidateTest, ABundleReachesOnlyThePackagedAssetsAndItsDependencies) {
  // The music group's parent is a packaged asset, and the sounds bundle names no dependency for
  // it, so neither case below expects a complaint about that link.
  const std::map<std::string, std::string> files = {
      {"packaged/audio/master.asset.json",
       R"({"type": "AudioMixerGroup", "address": "mixer/master", "name": "Master"})"},
      {"catalog/sounds/music.asset.json",
       R"({"type": "AudioMixerGroup", "address": "mixer/music", "name": "Music",
           "fields": {"parent": {"asset": "mixer/master"}}})"},
      {"catalog/lesson/lesson.template.json", R"({"address": "templates/lesson", "objects": [
         {"id": 1, "name": "Lesson", "components": [{"type": "AudioSource", "fields": {
           "output": {"asset": "mixer/music"}}}]}]})"},
  };
  // A printf format: %s takes the contents of the dependencies array. Any other percent sign added
  // to this JSON would have to be doubled.
  const char* kManifest = R"({"bundles": [
      {"id": "sounds", "files": [{"path": "sounds/music.asset.json"}]},
      {"id": "lesson", "dependencies": [%s], "files": [{"path": "lesson/lesson.template.json"}]}]})";
  struct Case {
    // Pasted in as JSON text, quotes included: "sounds" gives ["sounds"], while no text gives an
    // empty array, which cuts the lesson off from mixer/music.
    const char* dependencies;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {R"("sounds")", {}},
      {"",
       {"catalog/lesson/lesson.template.json: $.objects[id=1 name=\"Lesson\"].components[0]"
        ".fields.output: no asset 'mixer/music'"}},
  };
  for (const Case& c : cases) {
    fs::remove_all(root_);
    Write(files);
    char manifest[512];
    std::snprintf(manifest, sizeof manifest, kManifest, c.dependencies);
    Write({{"catalog/bundles.json", manifest}});
    EXPECT_EQ(Validate(root_), c.problems) << "dependencies: " << c.dependencies;
  }
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Shader assets are compiled for their use: a fine one passes, and one whose GLSL a compiler
// refuses fails with its file, its asset and the author's line.
TEST(ContentValidate, CompilesEveryShaderAssetForItsUse) {
  platform::testing::RasteriseOnTheCallingThread();
  lumora::testing::TempDir dir;
  // _penX is declared as a property, while fragColor, _MainTex and v_uv are used undeclared; that
  // this asset passes shows that a full-screen shader is given them.
  WriteFile(dir.path() / "fx/stamp.asset.json", R"({"type": "Shader", "address": "fx/stamp",
    "fields": {"use": "FullScreen", "properties": [{"name": "_penX", "type": "Float"}],
      "fragment": ["void main() {", "  fragColor = texture(_MainTex, v_uv) * _penX;", "}"]}})");
  WriteFile(dir.path() / "fx/manga.asset.json", R"({"type": "Shader", "address": "fx/manga",
    "fields": {"use": "FullScreen",
      "fragment": ["void main() {", "  fragColor = vec4(v_normal, 1.0);", "}"]}})");
  // The property name starts with a digit, which GLSL does not allow in an identifier, and the
  // expected message points to it by its index, 0.
  WriteFile(dir.path() / "fx/ring.asset.json", R"({"type": "Shader", "address": "fx/ring",
    "fields": {"use": "Sprite", "properties": [{"name": "9lives", "type": "Float"}],
      "fragment": ["void main() { fragColor = v_color; }"]}})");
  const std::vector<std::string> problems = Validate(dir.path());
  // The split below sorts the lines by their text, as the order of files is not fixed, and relies
  // on the count of two checked here to fill both strings.
  ASSERT_EQ(problems.size(), 2u) << (problems.empty() ? "" : problems.front());
  std::string manga, ring;
  for (const std::string& p : problems) (p.find("manga") != std::string::npos ? manga : ring) = p;
  // v_normal belongs to surfaces, not to full-screen passes.
  EXPECT_EQ(manga.rfind("fx/manga.asset.json: $.fields: shader 'fx/manga' (as a full-screen pass): "
                        "fragment shader does not compile: line 2",
                        0),
            0u)
      << manga;
  EXPECT_EQ(ring,
            "fx/ring.asset.json: $.fields: shader 'fx/ring' (as a sprite): property 0: '9lives' "
            "is not a GLSL name");
}

}  // namespace
}  // namespace lumora::content_tool
