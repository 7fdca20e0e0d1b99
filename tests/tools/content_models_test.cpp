/*
 * Tests the inspect and validate functions of the content tool on glTF models. Inspect returns its
 * report as JSON text, or an empty string with the reason in its error argument. Validate returns
 * one line for each problem found under a folder, so an empty vector means that everything passed.
 * The input is a stored character model plus small files written into temporary folders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../platform/model/gltf_fixture.h"
#include "../platform/temp_dir.h"
#include "tools/lumora-content/model_summary.h"
#include "tools/lumora-content/validate.h"

namespace lumora::content_tool {
namespace {

namespace fs = std::filesystem;

// Builds the path from this source file's folder: tests/tools plus ../data/models leads to
// tests/data/models.
fs::path Models() { return fs::path(__FILE__).parent_path() / "../data/models"; }

// The temporary stream is destroyed at the end of its statement, which closes the file, so a
// reader called next sees all the text.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ContentInspect, PrintsWhatTheLoaderReadAsOneObject) {
  std::string error;
  const std::string report = Inspect(Models() / "character.glb", error);
  ASSERT_FALSE(report.empty()) << error;
  const auto j = nlohmann::json::parse(report);
  EXPECT_EQ(j["nodes"], 22);
  EXPECT_EQ(j["meshes"], 1);
  EXPECT_EQ(j["primitives"], 6);
  EXPECT_EQ(j["triangles"], 6880);
  EXPECT_EQ(j["materials"], 6);
  EXPECT_EQ(j["skins"], nlohmann::json::parse(R"([{"name": "Figure", "joints": 20}])"));
  EXPECT_EQ(j["animations"], nlohmann::json::parse(R"([{"name": "Idle", "duration": 2.0},
      {"name": "Jump", "duration": 1.2}, {"name": "Wave", "duration": 2.0}])"));
}

TEST(ContentInspect, ARefusedFileGivesItsReason) {
  testing::TempDir dir;
  Write(dir.path() / "broken.gltf",
        "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [{\"mesh\": 3}]}");
  std::string error;
  EXPECT_EQ(Inspect(dir.path() / "broken.gltf", error), "");
  EXPECT_NE(error.find("broken.gltf: node 0 names mesh 3, which does not exist"), std::string::npos)
      << error;
}

// Models load under their paths, before the assets and scenes that refer to them.
TEST(ContentValidate, ChecksModelsAndWhatRefersToThem) {
  testing::TempDir dir;
  // The comma expression creates models/ while the arguments are evaluated, which is before
  // copy_file runs; the copy would fail without that folder.
  fs::copy_file(Models() / "character.glb", dir.path() / "models/figure.glb",
                (fs::create_directories(dir.path() / "models"), fs::copy_options::none));
  Write(dir.path() / "figure.asset.json", R"({"type": "AnimatorController", "address": "figure",
      "fields": {"layers": [{"name": "Base", "states": [
        {"name": "Idle", "clip": {"asset": "models/figure.glb/clips/Idle"}}]}]}})");
  Write(dir.path() / "Stage.scene.json", R"({"objects": [{"id": 1, "name": "Stage",
      "components": [{"type": "Animator", "fields": {"controller": {"asset": "figure"}}}]}]})");
  EXPECT_EQ(Validate(dir.path()), std::vector<std::string>{});

  platform::testing::TinyGltf tiny;
  // The figure files stay in place, so the exact comparison below also shows that the bad skin
  // adds one line and disturbs nothing else.
  tiny.doc["skins"][0]["joints"] = {7};
  Write(dir.path() / "models/tiny.gltf", tiny.doc.dump());
  EXPECT_EQ(Validate(dir.path()),
            std::vector<std::string>{
                "models/tiny.gltf: skin 'skin0' names joint node 7, which does not exist"});
}

}  // namespace
}  // namespace lumora::content_tool
