/*
 * Pins the text that FileSizeFormatter builds from a byte count: decimal units, one decimal place,
 * and a unit name that is localised once the managers are running.
 */
#include <gtest/gtest.h>

#include "engine/core/frame_runner.h"
#include "src/framework/locale_manager.h"
#include "src/framework/managers.h"
#include "src/loading/file_size_formatter.h"

namespace lumora {
namespace {

using engine::FrameRunner;
using Units = FileSizeFormatter::SizeUnits;

TEST(FileSizeFormatterTest, DecimalUnitsOnePlaceAndTheLocalisedUnit) {
  FrameRunner runner;
  auto& world = runner.world();
  // Before the managers exist the unit reads as its name.
  EXPECT_EQ(FileSizeFormatter::StringToSize(world, 2048, Units::KB, true), "2.0 KB");
  // Leaving out the unit keeps the separating space, so the result ends in a blank.
  EXPECT_EQ(FileSizeFormatter::StringToSize(world, 1500000, Units::MB, false), "1.5 ");

  engine::SceneObject& registry = world.CreateObject("registry");
  registry.SetActive(false);
  auto& locale = world.CreateObject("locale", &registry).AddComponent<LocaleManager>();
  registry.AddComponent<Managers>();
  // Activation comes after the locale manager and Managers are both in place; the texts are only
  // set afterwards.
  registry.SetActive(true);
  locale.SetData(
      R"({"data":{"39_size_unit_MB":{"en":"MB","ja":"メガバイト"},"40_size_unit_KB":{"en":"kB"}}})");
  locale.SetLocaleFromCountryCodeString("ja");
  EXPECT_EQ(FileSizeFormatter::StringToSize(world, 1500000, Units::MB, true), "1.5 メガバイト");
  // No Japanese text for KB: the unit's name stands in.
  EXPECT_EQ(FileSizeFormatter::StringToSize(world, 2048, Units::KB, true), "2.0 KB");
  locale.SetLocaleFromCountryCodeString("en");
  EXPECT_EQ(FileSizeFormatter::StringToSize(world, 2048, Units::KB, true), "2.0 kB");

  struct Case {
    std::int64_t bytes;
    const char* text;
  };
  // UnitFor changes from KB to MB at 1,000,000 bytes and doesn't look at rounding: 999,999 / 1000
  // = 999.999 is still KB and prints as 1000.0. Fifty bytes are 0.05 KB and round up to 0.1.
  for (const Case& c : {Case{999999, "1000.0 kB"}, Case{1000000, "1.0 MB"}, Case{0, "0.0 kB"},
                        Case{50, "0.1 kB"}}) {
    EXPECT_EQ(
        FileSizeFormatter::StringToSize(world, c.bytes, FileSizeFormatter::UnitFor(c.bytes), true),
        c.text)
        << c.bytes;
  }
}

}  // namespace
}  // namespace lumora
