// The date and tick parsers; what a parser accepts formats into text that
// parses back to the same instant.
#include "platform/storage/DateTime.h"

#include <cstring>

#include "FuzzTarget.h"

GULPORA_FUZZ_TARGET(datetime)(const uint8_t* data, size_t size) {
    gp::fuzz::Quiet();
    // Built with an explicit length, so zero bytes inside the input stay part of the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto t = gp::DateText::ParseUtcIso(text)) {
        const std::string once = gp::DateText::FormatUtcIso(*t);
        auto back = gp::DateText::ParseUtcIso(once);
        // Compares formatted text with formatted text, not with the input, since one instant may
        // be spelled in several ways.
        if (!back || gp::DateText::FormatUtcIso(*back) != once) gp::fuzz::Fail("UTC text does not read back: " + once);
    }
    if (auto t = gp::DateText::ParseLocal(text)) {
        const std::string once = gp::DateText::FormatLocal(*t);
        auto back = gp::DateText::ParseLocal(once);
        if (!back || gp::DateText::FormatLocal(*back) != once) gp::fuzz::Fail("local text does not read back: " + once);
    }
    (void)gp::DateText::ParseDayStamp(text);
    // The first eight bytes double as a raw tick count, so negative and extreme values come up
    // too. They are copied out because data may not be aligned for an int64_t. The results are
    // dropped: this part only looks for crashes.
    if (size >= sizeof(int64_t)) {
        int64_t ticks = 0;
        std::memcpy(&ticks, data, sizeof ticks);
        const gp::DateTime t = gp::DateText::FromTicks(ticks);
        (void)gp::DateText::ToTicks(t);
        (void)gp::DateText::FormatUtcIso(t);
        (void)gp::DateText::FormatLocal(t);
        (void)gp::DateText::DayStamp(t);
    }
    return 0;
}
