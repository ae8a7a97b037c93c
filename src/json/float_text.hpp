#pragma once
// Decimal texts of floats, both built from the shortest digits that read back as the same double.

#include <string>

namespace varkle::json {

// As JSON output writes it: plain notation while the decimal point stays within 16 digits of the first digit and
// the number is not below 1e-5, scientific otherwise ("1.0", "0.00001", "1e16", "1.5e-7"); non-finite gives "null".
std::string json_float(double value);

// Plain decimal notation at any magnitude, always with a decimal point ("1.0", "18446744073709552000.0").
std::string plain_float(double value);

}  // namespace varkle::json
