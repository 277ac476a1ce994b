// A language file, and the texts' placeholder formatting over what it holds.
#include "FuzzTarget.h"
#include "platform/text/TextTable.h"

GULPORA_FUZZ_TARGET(language)(const uint8_t* data, size_t size) {
    gp::fuzz::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    gp::TextTable table;
    table.Parse(text);
    for (const char* key : {"LEVEL", "TAP_TO_PLAY", "fuzz"}) (void)table.Get(key);
    (void)gp::Texts::Format(text, {"a", "12", ""});
    return 0;
}
