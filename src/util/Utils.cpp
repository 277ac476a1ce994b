/*
 * One pure calculation and one random draw.
 */
#include "util/Utils.h"

#include "platform/core/Random.h"

namespace gp {

float Utils::ReMap(float value, float inputFrom, float inputTo, float outputFrom, float outputTo) {
    const float inputSpan = inputTo - inputFrom;
    if (inputSpan == 0.0f) return outputFrom;
    return (value - inputFrom) / inputSpan * (outputTo - outputFrom) + outputFrom;
}

bool Utils::HasPercentChance(float percentChance) {
    // Draws even when the outcome is certain, so adding or removing a call shifts later results
    // from the generator.
    const float r = Random::Range(1.0f, 101.0f);
    return percentChance >= r;
}

}  // namespace gp
