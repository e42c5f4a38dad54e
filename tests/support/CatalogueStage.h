// The more-games catalogue against its fake server: the SDK started on a hand-moved clock with
// "MGServerAddr" pointing at the catalogue fake, the catalogue's bundle files made by the demo
// bundle's writer, the device the test plays (tablet or phone), and the platform opener
// recorded instead of started.
#pragma once

#include "peers/CatalogueFake.h"
#include "platform/ui/DeviceFacts.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/WebView.h"
#include "sdk/screens/PRXViewController.h"
#include "support/RecordedLinks.h"
#include "support/SdkStartup.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class CatalogueStage {
public:
    // The demo's Info.plist settings for the SDK and the catalogue's address.
    static platform::Value infoFor(peers::CatalogueFake const& catalogue);

    explicit CatalogueStage(platform::ui::DeviceFacts device = platform::ui::DeviceFacts::tablet());
    ~CatalogueStage();

    // Sets an Info.plist key beside the stage's own.
    void setInfo(std::string const& key, platform::Value value);
    // The SDK is started and has its director reply.
    void startSdk();
    // ShowMoreGames, then the page's load settled; the request id.
    int open(std::string const& context = "menu");
    // Runs the loop until the page is no longer loading; false when it does not settle.
    bool settlePage();
    // Until the image loader has nothing left to fetch.
    bool settlePictures();
    bool runUntil(std::function<bool()> const& done);

    PRXViewController* screen() const;
    platform::ui::WebView* page() const;
    platform::ui::Window* window() const;
    // The texts of the alert on screen; empty when none.
    std::string alertText() const;
    bool dismissAlert();
    // Event 33 reached the game's handler for the request.
    bool closed(int requestId) const;

    // Before the SDK: the opener is put back only after the catalogue has let go.
    RecordedLinks links;
    peers::CatalogueFake catalogue;
    SdkStartup sdk;

private:
    platform::Value m_info;
};

}  // namespace testsupport
