/*
 * Polls the network state in a coroutine and covers the screen with a panel when the connection is
 * lost. Each poll hands a change of state to SetNetworkState; a loss opens the panel and also ends
 * the watch. The panel's button starts a new watch, whose polls close the panel once the network
 * is reachable. The builder at the end assembles the canvas and wires the button, but does not
 * start the watch.
 */
#include "services/ConnectivityManager.h"

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/ABTest.h"
#include "services/ScreenSlots.h"

namespace gp {

// Assumes a connection, so that a first poll finding none counts as a change and opens the panel.
void ConnectivityManager::TestConnection() {
    isConnected = true;
    StartWatch();
}

// isConnected stays false here. If the network is still gone, the poll sees no change, the panel
// stays open and the watch keeps polling until it can close it.
void ConnectivityManager::ReconnectClicked() {
    StartWatch();
}

void ConnectivityManager::StartWatch() {
    // One watch at a time: a second start replaces the first.
    StopWatch();
    _watchRunning = true;
    // A watch ended by the panel leaves this set; uncleared, it would end the new watch at its
    // first poll.
    _endWatch = false;
    _networkReachabiltyRoutine = StartRoutine(CheckNetworkReachability());
    // The handle is assigned after the routine has run to its first wait, so it would overwrite
    // the 0 that a finished watch stored.
    if (!_watchRunning) _networkReachabiltyRoutine = 0;  // it ended before its first wait
}

void ConnectivityManager::StopWatch() {
    if (_networkReachabiltyRoutine) StopRoutine(_networkReachabiltyRoutine);
    _networkReachabiltyRoutine = 0;
    _watchRunning = false;
}

Routine ConnectivityManager::CheckNetworkReachability() {
    if (!ABTest::Get().can_show_no_internet_popup) {
        _watchRunning = false;
        co_return;
    }
    while (true) {
        ++checks;
        bool reachable = Application::internetReachability != NetworkReachability::NotReachable;
        // Tells SetNetworkState that it is being called from within the routine, which must then
        // return by itself instead of being stopped while it runs.
        _inWatch = true;
        if (reachable && !isConnected)
            SetNetworkState(true);
        else if (!reachable && isConnected)
            SetNetworkState(false);
        _inWatch = false;
        if (_endWatch) {  // the panel opened and ended the watch
            _watchRunning = false;
            _networkReachabiltyRoutine = 0;
            co_return;
        }
        co_await RealSeconds(_pingInterval);
    }
}

void ConnectivityManager::SetNetworkState(bool status, const std::string&) {
    isConnected = status;
    GameObject* panel = _networkConnectivityPanel.get();
    if (status) {
        if (panel) panel->SetActive(false);
        return;
    }
    Log::Info("No internet connection");
    if (panel) panel->SetActive(true);
    if (RectTransform* card = _networkConnectivityPopup.get()) {
        // Drops a pop still in progress before the card restarts from zero. The new one ignores
        // the time scale, so it plays while the game is paused.
        DOKill(card->transform());
        card->transform().SetLocalScale(glm::vec3(0.0f));
        DOScale(card->transform(), 1.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true);
    }
    // The watch ends here; from inside it, it returns on its own.
    if (_inWatch)
        _endWatch = true;
    else
        StopWatch();
}

ConnectivityManager* BuildConnectivityPopup() {
    using namespace uibuild;
    RectTransform* canvas = UI::CreateCanvas("ConnectivityCanvas", SortingOrder(ScreenSlot::NoInternet));
    // The manager sits on the canvas, not on the panel, so hiding the panel leaves the manager's
    // own object active.
    auto* manager = canvas->gameObject()->AddComponent<ConnectivityManager>();
    Image* panel =
        Panel("networkConnectivityPanel", canvas, {1080, 1920}, {0.02f, 0.03f, 0.1f, 0.8f}, {0.5f, 0.5f}, {0, 0});
    RectOf(panel)->StretchToParent();
    Image* card = Card("networkConnectivityPopup", RectOf(panel), {860, 700}, {0.16f, 0.2f, 0.42f, 0.98f}, {0.5f, 0.5f},
                       {0, 40}, 0);
    RectTransform* cardRt = RectOf(card);
    LabelKey("noInternetTitle", cardRt, "connectivity.title", {780, 120}, 64, {0.5f, 1}, {0, -110});
    LabelKey("noInternetText", cardRt, "connectivity.text", {760, 200}, 44, {0.5f, 0.5f}, {0, 20});
    Button* retry = CardButtonKey("reconnectButton", cardRt, {560, 150}, {0.22f, 0.8f, 0.35f, 1},
                                  "connectivity.reconnect", {0.5f, 0}, {0, 140}, 56, 0);
    retry->onClick.Add(manager, [manager] { manager->ReconnectClicked(); });
    UIScreen* screen = MakeScreen(panel->gameObject(), ScreenSlot::NoInternet, true);
    screen->content = card->gameObject();
    screen->defaultButton = "reconnectButton";
    panel->gameObject()->SetActive(false);
    manager->_networkConnectivityPanel = panel->gameObject();
    manager->_networkConnectivityPopup = cardRt;
    return manager;
}

}  // namespace gp
