/*
 * Compares a rendered bitmap with a stored PNG and reports the outcome as a gtest assertion
 * result. MatchesGolden finds the reference, then either overwrites it, when the environment asks
 * for that, or reads it, checks its size and counts the pixels that stray beyond the tolerance.
 * The same loop paints a difference picture, which goes to disk beside the rendered image if too
 * many pixels fail.
 */
#include "golden.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/image/png_codec.h"

namespace lumora::platform::testing {
namespace {

// Built from the path the compiler was given for this source: the three parent_path() calls step
// from the file to render, platform and tests. The source tree must therefore still be in that
// place when the tests run.
std::filesystem::path GoldenDir() {
  // This file sits in tests/platform/render/; the references live in tests/data/golden/.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data" /
         "golden";
}

// Exactly "1" switches updating on; unset, "0" or "true" all mean compare. The string_view makes
// == compare text rather than pointers.
bool UpdateRequested() {
  const char* value = std::getenv("LUMORA_UPDATE_GOLDEN");
  return value && std::string_view(value) == "1";
}

}  // namespace

::testing::AssertionResult MatchesGolden(const engine::Bitmap& actual, std::string_view name,
                                         GoldenTolerance tolerance) {
  const std::filesystem::path reference = GoldenDir() / (std::string(name) + ".png");
  if (UpdateRequested()) {
    const std::string error = WritePngFile(reference, actual);
    if (!error.empty()) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess() << "updated " << reference;
  }
  const PngResult expected = ReadPngFile(reference);
  if (!expected.image) {
    return ::testing::AssertionFailure()
           << expected.error << " (run with LUMORA_UPDATE_GOLDEN=1 to create it)";
  }
  const engine::Bitmap& want = *expected.image;
  // Must come before the pixel loop, which indexes both bitmaps with the coordinates of `actual`.
  if (want.width() != actual.width() || want.height() != actual.height()) {
    return ::testing::AssertionFailure()
           << "size " << actual.width() << "x" << actual.height()
           << " differs from the reference's " << want.width() << "x" << want.height();
  }
  engine::Bitmap diff(actual.width(), actual.height(), {0, 0, 0, 255});
  long bad = 0;
  int worst = 0;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      const engine::Rgba8 a = actual.At(x, y), b = want.At(x, y);
      // The channels are promoted to int before the subtraction, so 3 - 250 gives -247 and not a
      // wrapped byte. The largest of the four differences decides.
      const int d = std::max(
          {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
      worst = std::max(worst, d);
      if (d > tolerance.channel) {
        ++bad;
        diff.At(x, y) = {255, 0, 255, 255};
      } else {
        // A passing pixel shows the reference at a quarter of its brightness (200 becomes 50), so
        // the magenta failures stand out against a recognisable picture.
        diff.At(x, y) = {static_cast<std::uint8_t>(b.r / 4), static_cast<std::uint8_t>(b.g / 4),
                         static_cast<std::uint8_t>(b.b / 4), 255};
      }
    }
  }
  // For a 192x192 image the default 0.005 allows 184 bad pixels of 36864; 185 fail.
  const double fraction =
      static_cast<double>(bad) / (static_cast<double>(actual.width()) * actual.height());
  if (fraction <= tolerance.maxBadFraction) return ::testing::AssertionSuccess();
  const std::filesystem::path out = std::filesystem::current_path() / "golden-out";
  std::filesystem::create_directories(out);
  WritePngFile(out / (std::string(name) + ".actual.png"), actual);
  WritePngFile(out / (std::string(name) + ".diff.png"), diff);
  return ::testing::AssertionFailure()
         << bad << " pixels (" << fraction * 100 << "%) differ by more than " << tolerance.channel
         << " (worst " << worst << "); see " << out.string();
}

}  // namespace lumora::platform::testing
