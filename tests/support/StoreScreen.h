// The store opened as a creator would open it, over the SDK's own catalogue on the recording
// platform store and the fake backend (StoreStage): the bundle gets the demo's store files
// through the content writers, the store info and controller are made and entered, and the
// SDK's events of the store's client (item lists, categories, purchase, restore and download
// results, failures) are routed into the store info and the screen. The system itself never
// opens the store.
#pragma once

#include "platform/ui/UiDriver.h"
#include "sdk/screens/MTXStoreController.h"
#include "sdk/screens/MTXStoreViewController.h"
#include "support/StoreStage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Writes the demo's store configuration, texts, help and pictures into the bundle folder.
void writeStoreBundleFiles(std::string const& bundleFolder);

// The client-1 events as a creator would route them into the open store.
void routeStoreEvent(int eventId, int requestId, platform::Value const& payload);

// A content pack (zip) holding "item_screenshot.png": a picture in the colour with a light band.
std::vector<uint8_t> screenshotPack(uint32_t rgb);
// A catalogue entry whose pack holds a screenshot, released days ago, of the given size.
platform::Value pictureEntry(int sellId, bool free, uint32_t rgb, double packSize = 1000);
// Serves the entries as the product server's catalogue.
void serveCatalogue(peers::BackendFake& backend, std::vector<platform::Value> entries);
void serveCatalogue(StoreStage& stage, std::vector<platform::Value> entries);

// The store opened as a creator opens it: the store info in the language, the controller with
// the context and the row, entered over whatever window is key.
void enterStore(std::string language, int highlightRow, std::string context);
// The store left as its exit button leaves it; tick moves the clock by one store tick and runs
// the loop, until the controller's last run has let it go.
void leaveStore(std::function<void()> const& tick);

// An item record as the store lists it.
MTXProduct storeItem(int sellId, bool free, bool granted = false, std::string version = "1.0");

class StoreScreen {
public:
    // The SDK started with the store's files in its bundle; nothing open yet.
    StoreScreen();
    ~StoreScreen();

    // Opens the store (store info in the language, controller with the context and the row).
    void open(std::string language = "en", int highlightRow = 0, std::string context = "test");
    // Opens the store with the items listed at once, as if the first list had come.
    void openWith(std::vector<MTXProduct> items);
    // Ticks the SDK and the store until the predicate holds.
    bool tickUntil(std::function<bool()> const& done);
    // Moves the clock by whole store ticks (25 ms each) and settles the window.
    void ticks(int count);
    // The store's screen and window (the store must be open).
    MTXStoreViewController& screen() const;
    platform::ui::UiDriver& driver();
    // The alert's message, or empty when none shows.
    std::string alertText() const;
    // The events the store's client received.
    std::vector<SdkEvent> storeEvents() const;
    // The tracking events logged so far, each as "type key1=value1 key2=value2".
    std::vector<std::string> loggedEvents() const;

    StoreStage stage;

private:
    std::unique_ptr<platform::ui::UiDriver> m_driver;
};

}  // namespace testsupport
