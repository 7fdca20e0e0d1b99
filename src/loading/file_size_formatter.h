#pragma once

#include <cstdint>
#include <string>

#include "engine/core/world.h"

namespace lumora {

// Byte counts as the download prompt and size labels show them: decimal units, one place.
class FileSizeFormatter {
 public:
  enum class SizeUnits { Byte = 0, KB = 1, MB = 2 };

  static constexpr const char* SIZE_UNIT_BYTE_TAG = "41_size_unit_byte";
  static constexpr const char* SIZE_UNIT_KB_TAG = "40_size_unit_KB";
  static constexpr const char* SIZE_UNIT_MB_TAG = "39_size_unit_MB";

  // value / 1000^unit as "0.0", a space, then the unit's text when unitSuffix.
  static std::string StringToSize(engine::World& world, std::int64_t value, SizeUnits unit,
                                  bool unitSuffix);
  // The localised unit text once the managers are up and the copy has it; else its name.
  static std::string GetLocalisedUnit(engine::World& world, SizeUnits unit);
  // KB below 1,000,000 bytes, MB from there on: the choice every caller makes.
  static SizeUnits UnitFor(std::int64_t bytes) {
    return bytes < 1000000 ? SizeUnits::KB : SizeUnits::MB;
  }
};

}  // namespace lumora
