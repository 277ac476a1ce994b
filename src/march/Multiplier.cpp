/*
 * Labels a gate with its multiplier to one decimal place and swaps the material of its renderers
 * on crossing; the used flag lets the marcher skip a gate it has already crossed.
 */
#include "march/Multiplier.h"

#include <cstdio>

#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "util/CurrencyFormat.h"

namespace gp {

void Multiplier::InitMultiplier(float value, const Material& mat) {
    multiplierValue = value;
    const std::string label = CurrencyFormat::OneDecimal(static_cast<double>(value));
    for (auto& t : multiplierTexts)
        if (Text* text = t.get()) text->SetKey("reward.multiplier", {label});
    for (auto& r : _renderers)
        if (MeshRenderer* mr = r.get()) mr->material = mat;
}

void Multiplier::Interact() {
    isUsed = true;
    for (auto& r : _renderers)
        if (MeshRenderer* mr = r.get()) mr->material = _activeMat;
}

}  // namespace gp
