// Shader assets arrive in downloaded bundles: whatever their JSON holds, loading one, checking
// it and generating its sources never crash, and what the generator is given comes back in
// the fragment source.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/world.h"
#include "engine/render/shader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumora::engine;
  static const TypeRegistry* registry = [] {
    auto* r = new TypeRegistry;
    RegisterEngineTypes(*r);
    return r;
  }();
  World world;
  world.log().SetStderrLevel(LogLevel::Exception);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<ContentFile> files = {
      {"fuzz.asset.json", R"({"type": "Shader", "address": "fx/fuzz", "fields": )" + text + "}"}};
  LoadAssets(files, *registry, world.assets());
  if (auto* shader = dynamic_cast<Shader*>(world.assets().Find("fx/fuzz"))) {
    shader->Problems();
    for (const ShaderUse use : {ShaderUse::Surface, ShaderUse::Sprite, ShaderUse::FullScreen}) {
      const ShaderSources sources = BuildShaderSources(*shader, use);
      for (const std::string& line : shader->fragment) {
        if (sources.fragment.find(line) == std::string::npos) __builtin_trap();
      }
    }
  }
  AuthorLineNumbers(text, static_cast<int>(size % 50));
  return 0;
}
