#pragma once
// The home screen's gear and the settings panel it slides out.
namespace gp {

class GameManager;
class RectTransform;
class SettingsPanel;

// On the HUD canvas; the gear hides with the rest of the home screen at play.
SettingsPanel* BuildSettingsPanel(GameManager& gm, RectTransform* hudCanvas);

}  // namespace gp
