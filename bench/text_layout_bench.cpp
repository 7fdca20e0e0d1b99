// Laying out a paragraph of copy: shaping and line breaking, what a text costs the first frame
// it shows or whenever its words change (the UI keeps the layout otherwise).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/render/font_library.h"
#include "platform/render/text_layout.h"

namespace lumora {
namespace {

void LayoutParagraph(benchmark::State& state, const char* language, const char* text) {
  std::string error;
  std::unique_ptr<platform::FontLibrary> fonts = platform::FontLibrary::Create(&error);
  if (!fonts || !fonts->AddSystemFonts(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  platform::TextStyle style;
  style.pixelSize = 26;
  style.language = language;
  style.horizontal = platform::HorizontalAlign::Center;
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::LayoutText(*fonts, text, style, 420, 400));
  }
}

void BM_LayoutTextLatin(benchmark::State& state) {
  LayoutParagraph(state, "en",
                  "Discover eight countries through their dances, games and stories. Finish "
                  "an experience to unlock its camera lens, then take a photo or a video.");
}
BENCHMARK(BM_LayoutTextLatin)->Unit(benchmark::kMicrosecond);

void BM_LayoutTextHindi(benchmark::State& state) {
  LayoutParagraph(state, "hi",
                  "अपने कैमरे से आठ देशों की कहानियाँ, नृत्य और खेल खोजें। हर अनुभव पूरा "
                  "करके नया लेंस पाएँ, फिर फ़ोटो या वीडियो लें।");
}
BENCHMARK(BM_LayoutTextHindi)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumora
