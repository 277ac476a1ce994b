#pragma once
// One fuzz target per loader. Built two ways from the same source: as a
// libFuzzer program (the fuzz preset), and into the replay program the test
// suite runs over every corpus file, so a crash found once stays fixed.
//
//     GULPORA_FUZZ_TARGET(save)(const uint8_t* data, size_t size) { ... }
#include <cstddef>
#include <cstdint>
#include <string>

namespace gp::fuzz {

using TargetFn = int (*)(const uint8_t* data, size_t size);

// The replay program's table of targets.
bool RegisterTarget(const char* name, TargetFn fn);
TargetFn FindTarget(const std::string& name);

// Logs off (once): a loader's complaints about hostile input are expected.
void Quiet();
// A private folder for this process, made on first use and removed at exit.
const std::string& ScratchDir();
void WriteFile(const std::string& path, const uint8_t* data, size_t size);
std::string ReadFile(const std::string& path);
// Removes everything inside dir (the loaders leave aside copies behind).
void EmptyDir(const std::string& dir);
// A broken invariant: aborts with the message, so the fuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);

}  // namespace gp::fuzz

#ifdef GULPORA_FUZZ_REPLAY
#define GULPORA_FUZZ_TARGET(name)                                                                            \
    static int FuzzOne_##name(const uint8_t* data, size_t size);                                             \
    [[maybe_unused]] static const bool kRegistered_##name = gp::fuzz::RegisterTarget(#name, FuzzOne_##name); \
    static int FuzzOne_##name
#else
#define GULPORA_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput
#endif
