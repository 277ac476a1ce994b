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
};

}  // namespace gp
