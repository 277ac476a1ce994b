#pragma once
// Small math helpers shared by the game.

namespace gp {

class Utils {
public:
    // Linear map of value from [inputFrom, inputTo] onto [outputFrom, outputTo],
    // not clamped: values outside the input range extrapolate. An empty input
    // range (inputFrom == inputTo) maps everything to outputFrom rather than NaN.
    static float ReMap(float value, float inputFrom, float inputTo, float outputFrom, float outputTo);

    // True when percentChance >= r, r uniform in [1, 101] from the shared
    // generator: 0 never passes, 101 always does, 100 fails about once in a hundred.
    static bool HasPercentChance(float percentChance);
};

}  // namespace gp
