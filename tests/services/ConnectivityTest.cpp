// The no-internet watch in a booted game, offline from the start.
#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "services/ConnectivityManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {

ConnectivityManager* Manager(GameHarness& h) {
    GameObject* go = h.Find("ConnectivityCanvas");
    return go ? go->GetComponent<ConnectivityManager>() : nullptr;
}

}  // namespace

TEST(Connectivity, OfflineAtStartShowsThePanelUntilReconnectFindsTheNetwork) {
    HarnessOptions o;
    o.offlineSeconds = 0.0;  // offline all along, until the test says otherwise
    GameHarness h(o);
    h.Boot();
    ASSERT_TRUE(h.StepUntil([&] { return h.IsShown("networkConnectivityPanel"); }, 6));
    ConnectivityManager* m = Manager(h);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->isConnected);
    EXPECT_FALSE(m->IsWatching());  // the panel ended the watch

    // The network comes back: nothing closes the panel before the button.
    Application::internetReachability = NetworkReachability::ReachableViaCarrierDataNetwork;
    h.StepSeconds(3 * m->_pingInterval);
    EXPECT_TRUE(h.IsShown("networkConnectivityPanel"));

    // Pressed while still offline: the watch runs and the panel stays.
    Application::internetReachability = NetworkReachability::NotReachable;
    ASSERT_TRUE(h.Tap("reconnectButton"));
    h.StepSeconds(3 * m->_pingInterval);
    EXPECT_TRUE(m->IsWatching());
    EXPECT_TRUE(h.IsShown("networkConnectivityPanel"));
    // Pressed twice: still one watch, checking once an interval.
    ASSERT_TRUE(h.Tap("reconnectButton"));
    h.Step(2);
    const int checks = m->checks;
    h.StepSeconds(10 * m->_pingInterval);
    EXPECT_NEAR(m->checks - checks, 10, 1);

    Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    h.StepSeconds(m->_pingInterval + 0.1);
    EXPECT_FALSE(h.IsShown("networkConnectivityPanel"));
    EXPECT_TRUE(m->isConnected);
    EXPECT_TRUE(m->IsWatching());

    // Lost again while watching: the panel opens within an interval.
    Application::internetReachability = NetworkReachability::NotReachable;
    h.StepSeconds(m->_pingInterval + 0.1);
    EXPECT_TRUE(h.IsShown("networkConnectivityPanel"));
}

TEST(Connectivity, TheOfflineOptionEndsAfterItsSeconds) {
    HarnessOptions o;
    o.offlineSeconds = 5.0;
    GameHarness h(o);
    h.Boot();
    h.Step();
    EXPECT_EQ(Application::internetReachability, NetworkReachability::NotReachable);
    h.StepSeconds(5.5);
    EXPECT_NE(Application::internetReachability, NetworkReachability::NotReachable);
}

TEST(Connectivity, SwitchedOffByTuningThePanelNeverOpens) {
    HarnessOptions o;
    o.offlineSeconds = 0.0;
    o.tuning = {{"B_CAN_SHOW_NO_INTERNET_POPUP", false}};
    GameHarness h(o);
    h.Boot();
    h.StepSeconds(8);
    ConnectivityManager* m = Manager(h);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(h.IsShown("networkConnectivityPanel"));
    EXPECT_FALSE(m->IsWatching());
}
