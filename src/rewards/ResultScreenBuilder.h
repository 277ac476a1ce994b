#pragma once
// The result screen with its multiplier dial and the new-skin offer over it.
namespace gp {
class CurrencyManager;
class GameObject;
class WinPanel;
// What the level session holds of the result screen.
struct ResultScreenRefs {
    WinPanel* winPanel = nullptr;
    GameObject* winCanvas = nullptr;
    GameObject* confettiFx = nullptr;
};
// Builds the result canvas, hidden until a round ends. The balances' bursts
// fly into its own wallets while it is shown.
ResultScreenRefs BuildResultScreen(CurrencyManager* coins = nullptr, CurrencyManager* gems = nullptr);
}  // namespace gp
