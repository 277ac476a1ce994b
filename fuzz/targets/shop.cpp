// The shop's saved records ("ShopData"): read, written back, read again the same.
#include <nlohmann/json.hpp>

#include "FuzzTarget.h"
#include "economy/ShopItemData.h"

GULPORA_FUZZ_TARGET(shop)(const uint8_t* data, size_t size) {
    gp::fuzz::Quiet();
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, which ends
    // the run quietly.
    const nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0;
    gp::ShopItemData item;
    gp::FromJson(j, item);
    gp::ShopSavedData saved;
    if (!gp::FromJson(j, saved)) return 0;
    // The first written text is the reference, because the input may hold spacing or fields that
    // the records do not keep.
    const std::string first = gp::ToJson(saved).dump();
    gp::ShopSavedData again;
    if (!gp::FromJson(nlohmann::json::parse(first), again)) gp::fuzz::Fail("written shop records do not read back");
    if (gp::ToJson(again).dump() != first) gp::fuzz::Fail("shop records change when read back");
    return 0;
}
