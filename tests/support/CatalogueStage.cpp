/*
 * Sets up the more-games catalogue for a test and lets the test open it, wait for it and look at
 * its screen. The constructor starts the fake server and writes settings and bundle files but
 * leaves the SDK alone: startSdk comes next, then open. The screen is reached through the globals
 * gpPRXController and gpImgLoader, so the accessors give null or empty results while no catalogue
 * is up. Waiting means running the SDK's loop until a condition holds.
 */
#include "support/CatalogueStage.h"

#include "content/BundleBuilder.h"
#include "content/demo/MoreGamesFiles.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/services/Browser.h"
#include "platform/ui/AlertView.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/MoreGamesCatalogue.h"
#include "sdk/screens/PRXController.h"
#include "sdk/screens/PRXImageLoader.h"
#include "support/BuildPaths.h"
#include "support/Exchanges.h"

#include <algorithm>

namespace testsupport {

platform::Value CatalogueStage::infoFor(peers::CatalogueFake const& catalogue) {
    platform::Value info = SdkStartup::defaultInfo();
    info.set("MGServerAddr", catalogue.url(""));
    return info;
}

CatalogueStage::CatalogueStage(platform::ui::DeviceFacts device) {
    // Started before infoFor asks it for the address that goes into the settings.
    catalogue.start();
    m_info = infoFor(catalogue);
    sdk.writeInfo(m_info);
    platform::ui::setDeviceFacts(device);
    content::BundleBuilder bundle(demoSourcesFolder(), sdk.folders.bundle().path());
    content::demo::writeMoreGamesFiles(bundle);
    // From here on the recorder gets the events that closed() searches.
    sdk.recorder.registerClient(0);
}

CatalogueStage::~CatalogueStage() {
    // What the catalogue let go of goes now, while the loop is whole.
    sdk.loop.runPending();
    ReleaseMoreGamesState();
    // Runs what the release itself may have queued, before the members and their loop are
    // destroyed.
    sdk.loop.runPending();
    // These facts are shared by the whole process, so a phone set by one test must not reach the
    // next.
    platform::ui::setDeviceFacts(platform::ui::DeviceFacts::tablet());
}

void CatalogueStage::setInfo(std::string const& key, platform::Value value) {
    // The stage keeps the whole dictionary and writes all of it again, so keys set earlier stay in
    // place.
    m_info.set(key, std::move(value));
    sdk.writeInfo(m_info);
}

void CatalogueStage::startSdk() {
    sdk.start();
    sdk.tickUntil([] { return mtxUserInfo && mtxUserInfo->m_iHWID > 0; });
}

bool CatalogueStage::runUntil(std::function<bool()> const& done) {
    return runLoopUntil(sdk.loop, done);
}

// The id is returned even when the page did not settle; a test that relies on the page can check
// settlePage itself.
int CatalogueStage::open(std::string const& context) {
    int const id = ShowMoreGames(context);
    settlePage();
    return id;
}

bool CatalogueStage::settlePage() {
    // No page counts as settled, so true does not prove that the catalogue opened.
    return runUntil([this] { return !page() || !page()->isLoading(); });
}

bool CatalogueStage::settlePictures() {
    return runUntil([] { return !gpImgLoader || gpImgLoader->isIdle(); });
}

PRXViewController* CatalogueStage::screen() const {
    return gpPRXController ? gpPRXController->prxView.get() : nullptr;
}

platform::ui::WebView* CatalogueStage::page() const {
    return screen() ? screen()->webView() : nullptr;
}

platform::ui::Window* CatalogueStage::window() const {
    return gpPRXController ? gpPRXController->window.get() : nullptr;
}

std::string CatalogueStage::alertText() const {
    if (!window())
        return {};
    platform::ui::UiDriver driver(*window());
    // With several alerts the last one found is used, the same one dismissAlert closes.
    std::vector<platform::ui::View*> const alerts = driver.findAll("AlertView");
    return alerts.empty() ? std::string() : alerts.back()->describe();
}

bool CatalogueStage::dismissAlert() {
    if (!window())
        return false;
    platform::ui::UiDriver driver(*window());
    std::vector<platform::ui::View*> const alerts = driver.findAll("AlertView");
    if (alerts.empty())
        return false;
    // The search by the name AlertView is what the cast relies on.
    static_cast<platform::ui::AlertView*>(alerts.back())->dismiss(0);
    return true;
}

bool CatalogueStage::closed(int requestId) const {
    return std::any_of(
        sdk.recorder.events.begin(), sdk.recorder.events.end(), [&](SdkEvent const& e) {
            return e.eventId == MTXEvent::CatalogueClosed && e.requestId == requestId;
        });
}

}  // namespace testsupport
