/*
 * Scales a byte count to the chosen unit and appends that unit's text, taken from the locale
 * manager when it can supply one and from built-in names otherwise.
 */
#include "src/loading/file_size_formatter.h"

#include <cmath>

#include "engine/text/number_format.h"
#include "src/framework/locale_manager.h"
#include "src/framework/managers.h"

namespace lumora {

std::string FileSizeFormatter::StringToSize(engine::World& world, std::int64_t value,
                                            SizeUnits unit, bool unitSuffix) {
  // The enum value is the exponent: 2,500,000 bytes in MB, which is 2, gives 2500000 / 1000^2 =
  // 2.5.
  const double scaled = static_cast<double>(value) / std::pow(1000.0, static_cast<int>(unit));
  // The space is added even when unitSuffix is false, so that result ends in a blank.
  std::string text = engine::FormatFixed(scaled, 1) + " ";
  if (unitSuffix) text += GetLocalisedUnit(world, unit);
  return text;
}

std::string FileSizeFormatter::GetLocalisedUnit(engine::World& world, SizeUnits unit) {
  const char* key = unit == SizeUnits::Byte ? SIZE_UNIT_BYTE_TAG
                    : unit == SizeUnits::KB ? SIZE_UNIT_KB_TAG
                    : unit == SizeUnits::MB ? SIZE_UNIT_MB_TAG
                                            : "";
  if (Managers::HasInitialised(world)) {
    if (const LocaleManager* locale = LocaleManager::Find(world)) {
      std::string text = locale->GetLocalisedString(key);
      // An empty translation falls through to the built-in names.
      if (!text.empty()) return text;
    }
  }
  switch (unit) {
    case SizeUnits::Byte:
      return "Byte";
    case SizeUnits::KB:
      return "KB";
    case SizeUnits::MB:
      return "MB";
  }
  return "";
}

}  // namespace lumora
