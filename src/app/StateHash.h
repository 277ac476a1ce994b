#pragma once
// One 64-bit number for the state of play, so two runs can be compared: the
// same seed and the same input give the same number to the bit, and any
// change to what happens in play changes it. It reads only what play is
// made of: the clock and frame count, the objects of the world (name, active
// flag, world transform, bodies), the hole's size and power, the balances,
// the save entries and the names of the analytics events so far. The UI tree
// is left out on purpose, so rebuilding screens that look and act the same
// leaves the hash as it was; clock readings in the save are left out too.
#include <cstdint>
#include <string>

namespace gp {

class Game;

// FNV-1a over bytes fed in a fixed order.
class StateHasher {
public:
    void Bytes(const void* data, size_t size);
    void U64(uint64_t v);
    void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
    void F32(float v);  // the exact bits: play is deterministic to the bit
    void F64(double v);
    void Str(const std::string& s);  // length first, so "ab"+"c" differs from "a"+"bc"
    uint64_t value() const { return _h; }

private:
    uint64_t _h = 14695981039346656037ull;
};

uint64_t GameStateHash(Game& game);
// "0x" and sixteen hex digits.
std::string StateHashText(uint64_t hash);

}  // namespace gp
