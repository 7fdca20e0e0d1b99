#include "tools/lumora-content/validate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/render/software_gl.h"
#include "tests/platform/temp_dir.h"

namespace lumora::content_tool {
namespace {

void Write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Shader assets are compiled for their use: a fine one passes, and one whose GLSL a compiler
// refuses fails with its file, its asset and the author's line.
TEST(ContentValidate, CompilesEveryShaderAssetForItsUse) {
  platform::testing::RasteriseOnTheCallingThread();
  lumora::testing::TempDir dir;
  Write(dir.path() / "fx/stamp.asset.json", R"({"type": "Shader", "address": "fx/stamp",
    "fields": {"use": "FullScreen", "properties": [{"name": "_penX", "type": "Float"}],
      "fragment": ["void main() {", "  fragColor = texture(_MainTex, v_uv) * _penX;", "}"]}})");
  Write(dir.path() / "fx/manga.asset.json", R"({"type": "Shader", "address": "fx/manga",
    "fields": {"use": "FullScreen",
      "fragment": ["void main() {", "  fragColor = vec4(v_normal, 1.0);", "}"]}})");
  Write(dir.path() / "fx/ring.asset.json", R"({"type": "Shader", "address": "fx/ring",
    "fields": {"use": "Sprite", "properties": [{"name": "9lives", "type": "Float"}],
      "fragment": ["void main() { fragColor = v_color; }"]}})");
  const std::vector<std::string> problems = Validate(dir.path());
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
