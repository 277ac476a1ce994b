#pragma once
// A count kept in the save ("GameSessions", "attempts", videos watched…):
// never negative, and stopping at the largest int instead of wrapping when a
// save holds a count near it.
#include <cstdint>
#include <string>

namespace gp::SavedCounter {

// The stored count, 0 when missing; a negative one reads as 0, with one
// warning per key and launch.
int32_t Load(const std::string& key);
// The stored count plus one (stopping at the maximum), saved; returns it.
int32_t Bump(const std::string& key);

}  // namespace gp::SavedCounter
