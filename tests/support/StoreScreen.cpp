/*
 * Runs the store's screen over a started SDK stage and feeds it the events the SDK sends. Each
 * event reaches storeHandler, which records it for the live StoreScreen and hands it to
 * routeStoreEvent; that one fills mtxStoreInfo or calls the screen owned by m_controller. The
 * StoreScreen constructor starts the stage and registers the handler; open or openWith then enters
 * the store, and the driver and screen can be used only after that. Controller, store info and
 * g_screen are globals, so one StoreScreen may live at a time.
 */
#include "support/StoreScreen.h"

#include "content/BundleBuilder.h"
#include "content/PngWriter.h"
#include "content/ZipWriter.h"
#include "content/demo/StoreFiles.h"
#include "peers/Base64.h"
#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/screens/MTXStoreLayout.h"
#include "support/BuildPaths.h"

namespace testsupport {
namespace {

// Gives the plain-function handler a way to the test object; not owned, set by the constructor and
// cleared last by the destructor.
StoreScreen* g_screen = nullptr;

// Takes "resultCode" when the payload has one, otherwise the payload itself as the code. Without
// any text the result is kStoreUnknownError; text that is no number becomes 0 through atoi.
int codeOf(platform::Value const& payload) {
    platform::Value const* code = payload.find("resultCode");
    std::optional<std::string> const text = code ? code->toText() : payload.toText();
    return text ? std::atoi(text->c_str()) : kStoreUnknownError;
}

// A payload without "itemSellId" gives 0.
int sellIdOf(platform::Value const& payload) {
    platform::Value const* id = payload.find("itemSellId");
    std::optional<std::string> const text = id ? id->toText() : std::nullopt;
    return text ? std::atoi(text->c_str()) : 0;
}

// Decodes an array payload into records, keeping their order. Entries that cannot be opened as the
// record's class or decoded are dropped, and a payload that is no array gives an empty list.
template <typename Record>
std::vector<Record> recordsOf(platform::Value const& payload) {
    std::vector<Record> records;
    if (platform::Value::Array const* list = payload.asArray())
        for (platform::Value const& object : *list)
            if (auto decoder = platform::KeyedDecoder::open(object, {Record::kClassName}))
                if (std::optional<Record> record = Record::initWithCoder(*decoder))
                    records.push_back(std::move(*record));
    return records;
}

void storeHandler(int eventId, int requestId, platform::Value const& payload) {
    // Recording comes before routing, so storeEvents also lists events that arrive while no store
    // is open, which routeStoreEvent ignores.
    if (g_screen)
        g_screen->stage.sdk.recorder.events.push_back({1, eventId, requestId, payload});
    routeStoreEvent(eventId, requestId, payload);
}

}  // namespace

void writeStoreBundleFiles(std::string const& bundleFolder) {
    content::BundleBuilder builder(demoSourcesFolder(), bundleFolder);
    content::demo::writeStoreFiles(builder);
}

std::vector<uint8_t> screenshotPack(uint32_t rgb) {
    constexpr uint32_t width = 160;
    constexpr uint32_t height = 120;
    std::vector<uint8_t> pixels(size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Four bytes per pixel, row after row: x = 3, y = 2 starts at (2 * 160 + 3) * 4 =
            // 1292.
            uint8_t* p = pixels.data() + (size_t{y} * width + x) * 4;
            // Both comparisons are strict, so the band covers rows 51 to 69, 19 of the 120.
            bool const band = y > 50 && y < 70;
            // The casts keep the low byte after each shift: 0x336699 gives 0x33, 0x66 and 0x99.
            p[0] = band ? 240 : static_cast<uint8_t>(rgb >> 16);
            p[1] = band ? 240 : static_cast<uint8_t>(rgb >> 8);
            p[2] = band ? 240 : static_cast<uint8_t>(rgb);
            p[3] = 255;
        }
    return content::writeZip({{"item_screenshot.png", content::writePng(width, height, pixels),
                               true, std::nullopt}})
        .bytes;
}

platform::Value pictureEntry(int sellId, bool free, uint32_t rgb, double packSize) {
    // packSize is only the size the entry states; it is not measured from the pack set below.
    platform::Value entry = catalogueEntry(sellId, "1", free, releasedDaysAgo(2), packSize);
    entry.set("binaryPack", peers::base64(screenshotPack(rgb)));
    return entry;
}

void serveCatalogue(peers::BackendFake& backend, std::vector<platform::Value> entries) {
    backend.replace("getAvailableItems", *platform::writeJson(catalogueReply(std::move(entries))));
}

void serveCatalogue(StoreStage& stage, std::vector<platform::Value> entries) {
    serveCatalogue(stage.sdk.backend, std::move(entries));
}

MTXProduct storeItem(int sellId, bool free, bool granted, std::string version) {
    MTXProduct item;
    item.m_iSellId = sellId;
    item.m_ProdIdentifier = MTXProduct::productIdentifierOf(sellId);
    item.m_Title = "Item " + std::to_string(sellId);
    item.m_Desc = "About item " + std::to_string(sellId);
    item.m_Version = std::move(version);
    item.m_bFreeItem = free;
    item.m_bGranted = granted;
    item.m_dItemPrice = free ? 0 : 0.99;
    return item;
}

// Does nothing unless both the controller and the store info exist, so events may come before the
// store is entered or after it is left.
void routeStoreEvent(int eventId, int requestId, platform::Value const& payload) {
    // The local copy keeps the controller, and with it the screen used below, alive even if a call
    // made here resets m_controller.
    std::shared_ptr<MTXStoreController> const controller = m_controller;
    if (!controller || !mtxStoreInfo)
        return;
    MTXStoreViewController& screen = *controller->storeView;
    // Failures are messages only while the store waits for that request.
    bool const awaited = requestId == controller->m_currRequestId && controller->loadingState >= 0;
    switch (eventId) {
        case MTXEvent::StoreItemsReady:
            // The new list is in place before loading stops, so whatever reacts to the end of
            // loading finds these items.
            mtxStoreInfo->mtxItemsList = recordsOf<MTXProduct>(payload);
            MTXStore_StopLoading();
            break;
        case MTXEvent::StoreCategoriesReady:
            mtxStoreInfo->mtxCatsList = recordsOf<MTXCategory>(payload);
            break;
        case MTXEvent::PurchaseGranted: {
            platform::Value const* granted = payload.find("granted");
            // A missing "granted" counts as not granted; only the text "1" grants the item.
            screen.itemPurchased(sellIdOf(payload), granted && granted->toText() == "1");
            break;
        }
        case MTXEvent::ItemDownloadFinished:
            screen.itemDownloaded(sellIdOf(payload), true);
            break;
        case MTXEvent::ItemDownloadFailed:
            // Unlike a finished download, a failed one reaches the screen only for the request
            // being waited for; a late failure of an older request is dropped.
            if (awaited)
                screen.itemDownloaded(sellIdOf(payload), false);
            break;
        case MTXEvent::RestoreFinished:
            screen.itemsRestored(payload);
            break;
        case MTXEvent::StoreItemsFailed:
        case MTXEvent::PurchaseFailed:
        case MTXEvent::RestoreFailed:
        case MTXEvent::GenericFailure:
            if (awaited)
                MTXStore_ShowError(codeOf(payload), eventId == MTXEvent::StoreItemsFailed);
            break;
        case MTXEvent::CatalogueClosed:
            controller->m_bMGLaunchedInternal = false;
            break;
        default:
            break;
    }
}

void enterStore(std::string language, int highlightRow, std::string context) {
    // The store info is made before the controller, and all fields are set before Enter, which
    // takes no arguments and so has to find them there.
    mtxStoreInfo = std::make_shared<MTXStoreInfo>();
    mtxStoreInfo->m_LangCode = std::move(language);
    m_controller = std::make_shared<MTXStoreController>();
    m_controller->context = std::move(context);
    m_controller->m_InitialHighlightRow = highlightRow;
    m_controller->Enter();
}

void leaveStore(std::function<void()> const& tick) {
    // The tick's last run lets the controller go while the loop still runs.
    std::weak_ptr<MTXStoreController> const left = m_controller;
    // The flag is set before the exit call so that the ticks that follow already see it.
    if (m_controller)
        m_controller->m_bExitFromStore = true;
    MTXStore_ExitStore();
    // The weak pointer shows when the last owner has gone without keeping the controller alive
    // itself. Four ticks at most, so a controller held elsewhere cannot make this loop endless;
    // with no store open it does not tick at all.
    for (int i = 0; i < 4 && !left.expired(); ++i)
        tick();
}

StoreScreen::StoreScreen() {
    // The stage is a member, so the SDK has already started when this body runs.
    writeStoreBundleFiles(stage.sdk.folders.bundle().path());
    // A successful reply without products lets the store open on an empty list until a test serves
    // its own catalogue.
    stage.sdk.backend.replace("getAvailableItems", R"({"resultCode":0,"productData":[]})");
    // Set before the handler is registered, so the first event delivered is recorded too.
    g_screen = this;
    SBRegisterHandler(storeHandler, kStoreClient);
}

StoreScreen::~StoreScreen() {
    // The driver was made over the controller's window, so it goes before leaveStore lets the
    // controller go.
    m_driver.reset();
    leaveStore([this] {
        stage.sdk.clock.advance(MTXStoreController::kTickInterval);
        stage.sdk.loop.runPending();
    });
    // The handler stays registered through the exit ticks, so events delivered during them are
    // still recorded and routed; g_screen must stay set as long.
    SBUnRegisterHandler(kStoreClient);
    g_screen = nullptr;
}

void StoreScreen::open(std::string language, int highlightRow, std::string context) {
    enterStore(std::move(language), highlightRow, std::move(context));
    // The window belongs to the controller, so the driver can only be made once the store is
    // entered.
    m_driver = std::make_unique<platform::ui::UiDriver>(*m_controller->window);
    m_driver->settle();
}

void StoreScreen::openWith(std::vector<MTXProduct> items) {
    open();
    // Waits for the opening requests to end first; otherwise the list they bring would replace the
    // items set below through routeStoreEvent.
    tickUntil([] { return m_controller && m_controller->loadingState == kStoreWaitingNothing; });
    mtxStoreInfo->mtxItemsList = std::move(items);
    // Setting the list alone does not change the screen, so it is told to load its products again.
    m_controller->storeView->loadMtxProductsList();
    m_driver->settle();
}

bool StoreScreen::tickUntil(std::function<bool()> const& done) {
    // The window is settled whether or not the predicate came true, so a test can look at the
    // screen after a failed wait as well.
    bool const reached = stage.sdk.tickUntil(done);
    if (m_driver)
        m_driver->settle();
    return reached;
}

void StoreScreen::ticks(int count) {
    for (int i = 0; i < count; ++i) {
        // The clock moves before the loop runs, so timers that fall due within this tick fire in
        // it. Four rounds at 25 ms move the clock by 100 ms.
        stage.sdk.clock.advance(MTXStoreController::kTickInterval);
        stage.sdk.loop.runPending();
    }
    // A tick may have let the controller go, and the window the driver works on with it.
    if (m_driver && m_controller)
        m_driver->settle();
}

MTXStoreViewController& StoreScreen::screen() const {
    return *m_controller->storeView;
}

platform::ui::UiDriver& StoreScreen::driver() {
    return *m_driver;
}

std::string StoreScreen::alertText() const {
    if (!m_controller || !m_controller->storeView->msgView ||
        !m_controller->storeView->msgView->isShown())
        return {};
    return m_controller->storeView->msgView->describe();
}

std::vector<SdkEvent> StoreScreen::storeEvents() const {
    std::vector<SdkEvent> found;
    // Client 1 is the tag storeHandler puts on what it records; events of other clients in the
    // same recorder are left out.
    for (SdkEvent const& event : stage.sdk.recorder.events)
        if (event.client == 1)
            found.push_back(event);
    return found;
}

std::vector<std::string> StoreScreen::loggedEvents() const {
    std::vector<std::string> lines;
    for (LoggedEvent const& event : stage.sdk.loggedEvents()) {
        std::string line = event.eventType + " " + event.keyType1 + "=" + event.value1;
        // A second key of "0" marks an event with one pair, which then reads just "type
        // key1=value1".
        if (event.keyType2 != "0")
            line += " " + event.keyType2 + "=" + event.value2;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace testsupport
