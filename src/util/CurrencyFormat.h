#pragma once
// Compact display of currency amounts: plain integers below 1000, then at
// most two decimals (rounded down) with K, M, B, T, then aa, ab, … az, ba, …
#include <string>

namespace gp {

class CurrencyFormat {
public:
    // Anything below 1 (negatives, NaN) shows "0"; +infinity shows as the
    // largest finite double would.
    static std::string FormatNumber(double value);
    // A value as the HUD shows it: whole when it is whole to a tenth ("3",
    // not "3.0"), else one decimal ("2.5"); NaN and infinities show "0".
    static std::string OneDecimal(double value);
};

}  // namespace gp
