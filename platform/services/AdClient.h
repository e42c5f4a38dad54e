// Stands in for the ad-mediation client the game's ad glue drives: managers that load banner
// and full-screen ads from ad networks, each with a view to show and a delegate that supplies
// the ids, the targeting text and the placement, and hears what happened.
// Limits: no ad network is reachable from here. The program's client serves no ad: every
// request and precache ends, on a later pass of the main loop, as all networks failed (no
// time-out). Tests install a recording client. Main thread only.
#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace platform {

namespace ui {
class View;
class ViewController;
}  // namespace ui

// What a manager asks of its owner, and tells it. The asks have no defaults the glue could
// forget; the callbacks the glue does not handle (load attempts, single-network failures,
// throttling) are not offered.
class AdClientDelegate {
public:
    virtual ~AdClientDelegate() = default;

    virtual std::string adPublisherId() = 0;
    virtual std::string adZoneId() = 0;
    virtual std::string adTargetingText() = 0;
    virtual int adAnchorCode() = 0;
    // Asked whenever the manager lays its view out.
    virtual ui::Point adAnchorPoint() = 0;
    virtual ui::ViewController* adViewControllerForModalPages() = 0;
    // Seconds a banner session lasts; full-screen ads have none.
    virtual int adDefaultSessionLife() { return 0; }
    virtual int adCurrentOrientation() = 0;
    virtual bool adAllowsOrientation(int orientation) = 0;

    virtual void adDidLoad() {}
    virtual void adDidPrecache() {}
    virtual void adAllNetworksFailed(bool /*timedOut*/) {}
    virtual void adTapped() {}
    virtual void adFullScreenOpening() {}
    virtual void adFullScreenClosing() {}
};

// One banner or full-screen slot of the client.
class AdClientManager {
public:
    virtual ~AdClientManager() = default;

    // The view the ad shows in; the owner puts it into its own.
    virtual std::shared_ptr<ui::View> view() = 0;
    virtual void requestFreshAd() = 0;
    virtual void precacheAd() = 0;
    virtual void pause() = 0;
    virtual void unpause() = 0;
    // Lays the view out again (after a load); asks the delegate for the anchor point.
    virtual void layoutView() = 0;
    virtual void setLogLevel(int level) = 0;
    // Nothing reaches the delegate afterwards.
    virtual void clearDelegate() = 0;
};

class AdClient {
public:
    virtual ~AdClient() = default;
    virtual std::unique_ptr<AdClientManager> createManager(AdClientDelegate* delegate) = 0;
};

// The client managers are made by: the program's (no ads) unless one was installed.
AdClient& adClient();
// Installs a client for the managers made from now on; empty restores the program's.
void setAdClient(std::shared_ptr<AdClient> client);

}  // namespace platform
