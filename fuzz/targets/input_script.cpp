// The scripted input of headless runs.
#include "FuzzTarget.h"
#include "platform/input/InputScript.h"

GULPORA_FUZZ_TARGET(input_script)(const uint8_t* data, size_t size) {
    gp::fuzz::Quiet();
    gp::InputScriptResult r =
        gp::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    if (!r.ok() && r.error.empty()) gp::fuzz::Fail("a refused script gives no reason");
    // Starts at 1 to compare each event with the one before; equal times are allowed. A refused
    // script skips the loop.
    for (size_t i = 1; r.ok() && i < r.events.size(); ++i)
        if (r.events[i].time < r.events[i - 1].time) gp::fuzz::Fail("script events out of time order");
    return 0;
}
