#pragma once
// The publisher's privacy service, local stand-in: whether the device is in a
// region with data-protection consent rules, and whether its privacy-settings
// screen is open (the window draws it as a panel).
namespace gp {

class Privacy {
public:
    // The privacy service of the running game; null between games.
    static Privacy* current;

    explicit Privacy(bool consentRegion = true);
    ~Privacy();
    Privacy(const Privacy&) = delete;
    Privacy& operator=(const Privacy&) = delete;

    bool IsConsentRegion() const { return _consentRegion; }
    void SetConsentRegion(bool inRegion) { _consentRegion = inRegion; }

    void ShowPrivacySettings();
    void ClosePrivacySettings() { _screenOpen = false; }
    bool IsPrivacyScreenOpen() const { return _screenOpen; }

private:
    bool _consentRegion;
    bool _screenOpen = false;
};

}  // namespace gp
