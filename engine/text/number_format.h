#pragma once

#include <string>

namespace lumora::engine {

// Number texts that read the same on every device, whatever its locale: '.' as the decimal
// separator, no grouping, midpoints rounded away from zero.

// Fixed-point with exactly `decimals` fraction digits: FormatFixed(2.25, 1) is "2.3" (the
// pattern "0.0"). The value is first taken to 15 significant digits, so a double that prints
// as 0.35 rounds like 0.35. A result that rounds to zero has no minus sign.
std::string FormatFixed(double value, int decimals);

// General format with at most `significantDigits` digits and no trailing zeros: fixed-point,
// or scientific ("1.234568E+07", "1E-05") when the exponent is below -4 or not below the
// digit count. NaN and the infinities read "NaN", "Infinity", "-Infinity".
std::string FormatGeneral(double value, int significantDigits);

// The default texts of a float (7 digits) and of a double (15 digits).
inline std::string FormatFloat(float value) { return FormatGeneral(value, 7); }
inline std::string FormatDouble(double value) { return FormatGeneral(value, 15); }

}  // namespace lumora::engine
