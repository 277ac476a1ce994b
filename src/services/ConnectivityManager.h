#pragma once
// Asks the player to reconnect: a watch checks the device's internet at a
// fixed interval of real time and, when the connection is lost, opens a
// blocking panel and stops; the panel's button starts a new watch, which
// closes the panel at the first check that finds the device reachable.
// Switched by the tuning value can_show_no_internet_popup.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/RectTransform.h"

namespace gp {

class ConnectivityManager : public Component {
public:
    Ref<GameObject> _networkConnectivityPanel;
    Ref<RectTransform> _networkConnectivityPopup;
    float _pingInterval = 2.0f;               // real seconds between checks
    uint64_t _networkReachabiltyRoutine = 0;  // the running watch; 0: none
    bool isConnected = true;

    void Start() override { TestConnection(); }
    void TestConnection();
    void SetNetworkState(bool status, const std::string& statusMessage = "");
    void ReconnectClicked();
    bool IsWatching() const { return _watchRunning; }
    int checks = 0;  // reachability checks made, all watches together

private:
    Routine CheckNetworkReachability();
    void StartWatch();
    void StopWatch();
    bool _inWatch = false;
    bool _endWatch = false;
    bool _watchRunning = false;
};

// The no-internet panel on a canvas of its own, hidden, with its manager.
ConnectivityManager* BuildConnectivityPopup();

}  // namespace gp
