#include "support/StoreScreen.h"

#include "content/BundleBuilder.h"
#include "content/demo/StoreFiles.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/screens/MTXStoreLayout.h"

namespace testsupport {
namespace {

StoreScreen* g_screen = nullptr;

int codeOf(platform::Value const& payload) {
    platform::Value const* code = payload.find("resultCode");
    std::optional<std::string> const text = code ? code->toText() : payload.toText();
    return text ? std::atoi(text->c_str()) : kStoreUnknownError;
}

int sellIdOf(platform::Value const& payload) {
    platform::Value const* id = payload.find("itemSellId");
    std::optional<std::string> const text = id ? id->toText() : std::nullopt;
    return text ? std::atoi(text->c_str()) : 0;
}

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
    if (g_screen)
        g_screen->stage.sdk.recorder.events.push_back({1, eventId, requestId, payload});
    routeStoreEvent(eventId, requestId, payload);
}

}  // namespace

void writeStoreBundleFiles(std::string const& bundleFolder) {
    content::BundleBuilder builder(SKYVAULT_DEMO_SOURCES, bundleFolder);
    content::demo::writeStoreFiles(builder);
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

void routeStoreEvent(int eventId, int requestId, platform::Value const& payload) {
    std::shared_ptr<MTXStoreController> const controller = m_controller;
    if (!controller || !mtxStoreInfo)
        return;
    MTXStoreViewController& screen = *controller->storeView;
    // Failures are messages only while the store waits for that request.
    bool const awaited = requestId == controller->m_currRequestId && controller->loadingState >= 0;
    switch (eventId) {
        case MTXEvent::StoreItemsReady:
            mtxStoreInfo->mtxItemsList = recordsOf<MTXProduct>(payload);
            MTXStore_StopLoading();
            break;
        case MTXEvent::StoreCategoriesReady:
            mtxStoreInfo->mtxCatsList = recordsOf<MTXCategory>(payload);
            break;
        case MTXEvent::PurchaseGranted: {
            platform::Value const* granted = payload.find("granted");
            screen.itemPurchased(sellIdOf(payload), granted && granted->toText() == "1");
            break;
        }
        case MTXEvent::ItemDownloadFinished:
            screen.itemDownloaded(sellIdOf(payload), true);
            break;
        case MTXEvent::ItemDownloadFailed:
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

StoreScreen::StoreScreen() {
    writeStoreBundleFiles(stage.sdk.folders.bundle().path());
    stage.sdk.backend.replace("getAvailableItems", R"({"resultCode":0,"productData":[]})");
    g_screen = this;
    SBRegisterHandler(storeHandler, kStoreClient);
}

StoreScreen::~StoreScreen() {
    m_driver.reset();
    // Left as the exit button leaves it: the tick's last run lets the controller go while the
    // loop still runs.
    std::weak_ptr<MTXStoreController> const left = m_controller;
    if (m_controller)
        m_controller->m_bExitFromStore = true;
    MTXStore_ExitStore();
    for (int i = 0; i < 4 && !left.expired(); ++i) {
        stage.sdk.clock.advance(MTXStoreController::kTickInterval);
        stage.sdk.loop.runPending();
    }
    SBUnRegisterHandler(kStoreClient);
    g_screen = nullptr;
}

void StoreScreen::open(std::string language, int highlightRow, std::string context) {
    mtxStoreInfo = std::make_shared<MTXStoreInfo>();
    mtxStoreInfo->m_LangCode = std::move(language);
    m_controller = std::make_shared<MTXStoreController>();
    m_controller->context = std::move(context);
    m_controller->m_InitialHighlightRow = highlightRow;
    m_controller->Enter();
    m_driver = std::make_unique<platform::ui::UiDriver>(*m_controller->window);
    m_driver->settle();
}

void StoreScreen::openWith(std::vector<MTXProduct> items) {
    open();
    tickUntil([] { return m_controller && m_controller->loadingState == kStoreWaitingNothing; });
    mtxStoreInfo->mtxItemsList = std::move(items);
    m_controller->storeView->loadMtxProductsList();
    m_driver->settle();
}

bool StoreScreen::tickUntil(std::function<bool()> const& done) {
    bool const reached = stage.sdk.tickUntil(done);
    if (m_driver)
        m_driver->settle();
    return reached;
}

void StoreScreen::ticks(int count) {
    for (int i = 0; i < count; ++i) {
        stage.sdk.clock.advance(MTXStoreController::kTickInterval);
        stage.sdk.loop.runPending();
    }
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
    for (SdkEvent const& event : stage.sdk.recorder.events)
        if (event.client == 1)
            found.push_back(event);
    return found;
}

std::vector<std::string> StoreScreen::loggedEvents() const {
    std::vector<std::string> lines;
    auto const add = [&](platform::Value const& records) {
        if (platform::Value::Dictionary const* all = records.asDictionary())
            for (auto const& [key, record] : *all) {
                auto const text = [&](char const* name) {
                    platform::Value const* value = record.find(name);
                    return value ? value->toText().value_or("") : std::string();
                };
                std::string line =
                    text("eventType") + " " + text("eventKeyType01") + "=" + text("eventValue01");
                if (text("eventKeyType02") != "0")
                    line += " " + text("eventKeyType02") + "=" + text("eventValue02");
                lines.push_back(line);
            }
    };
    for (platform::Value const& batch : stage.sdk.tracking.inserted)
        add(batch);
    if (mtxUserInfo)
        add(mtxUserInfo->m_TrackingData);
    return lines;
}

}  // namespace testsupport
