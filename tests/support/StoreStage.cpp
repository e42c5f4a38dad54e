/*
 * Starts the SDK against a recording store and a fixed clock, and builds the catalogue data that
 * tests feed it. catalogueEntry makes single products and catalogueReply wraps them; fill passes
 * such a reply straight to FillItems, without a backend request. Results come back as recorded
 * events, which eventPayload and eventsOf look up by request id. The current store and the store
 * clock are process-wide and are reset by the destructor.
 */
#include "support/StoreStage.h"

#include "platform/store/Store.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/CoreUserInfo.h"

#include <ctime>

namespace testsupport {

// Counts back in seconds and formats the UTC day. kStoreNow is 22:13:20 UTC, so 2 gives
// "20231112", while 0.5 still falls on "20231114".
std::string releasedDaysAgo(double days) {
    time_t const seconds = static_cast<time_t>(kStoreNow - days * kStoreDay);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &parts);
    return text;
}

platform::Value catalogueEntry(int sellId, std::string categories, bool free,
                               std::optional<std::string> released, double size) {
    platform::Value entry = platform::Value::dictionary();
    entry.set("sellId", sellId);
    entry.set("title", "Item " + std::to_string(sellId));
    entry.set("desc", "About " + std::to_string(sellId));
    entry.set("ver", "1.0");
    if (released)
        entry.set("released", *released);
    entry.set("binaryPack", "UEsFBg==");
    entry.set("categories", std::move(categories));
    entry.set("size", size);
    entry.set("free", free);
    entry.set("consumable", false);
    return entry;
}

platform::Value catalogueReply(std::vector<platform::Value> items) {
    platform::Value reply = platform::Value::dictionary();
    reply.set("resultCode", 0);
    reply.set("productData", platform::Value::Array(std::move(items)));
    return reply;
}

// Reads only ids held as strings and skips other entries, so the result can be shorter than the
// list.
std::vector<int> sellIdsOf(platform::Value const& payload) {
    std::vector<int> ids;
    if (platform::Value::Array const* list = payload.asArray())
        for (platform::Value const& entry : *list)
            if (platform::Value const* id = entry.find("sellId"); id && id->asString())
                ids.push_back(std::stoi(*id->asString()));
    return ids;
}

namespace {
double storeNow() {
    return kStoreNow;
}
}  // namespace

StoreStage::StoreStage() {
    sdk.useCatalogueStore();
    // The store and its clock are in place before start, so startup already works with them.
    platform::setCurrentStore(&store);
    SetStoreClock(storeNow);
    sdk.start();
    mtxUserInfo->m_QKUID = "50001";
    // Returns control to the test only once the hardware id is known and no startup request is
    // left queued.
    sdk.tickUntil([] { return mtxUserInfo->m_iHWID > 0 && mtxController->requestsQ.empty(); });
}

StoreStage::~StoreStage() {
    // The store is a member and dies after this body, so the global pointer to it has to be
    // cleared here.
    platform::setCurrentStore(nullptr);
    SetStoreClock(nullptr);
}

platform::Value StoreStage::eventPayload(int eventId, int requestId) {
    if (!sdk.waitForEvent(eventId, requestId))
        return platform::Value();
    // Searches from the newest event, so a repeated event of the same request gives its latest
    // payload.
    for (auto it = sdk.recorder.events.rbegin(); it != sdk.recorder.events.rend(); ++it)
        if (it->eventId == eventId && it->requestId == requestId)
            return it->payload;
    return platform::Value();
}

std::vector<int> StoreStage::eventsOf(int requestId) const {
    std::vector<int> ids;
    for (SdkEvent const& event : sdk.recorder.forRequest(requestId))
        ids.push_back(event.eventId);
    return ids;
}

void StoreStage::fill(std::vector<platform::Value> items) {
    int const id = mtxController->getNextRequestId();
    // As the catalogue request leaves it: the next lists come from the cache.
    itemsLangCode = mtxUserInfo->m_LangCode;
    FillItems(catalogueReply(std::move(items)), id);
    // Waits for the item list and drops its payload; tests can read it again by this request id or
    // ask for a new list.
    eventPayload(7, id);
}

}  // namespace testsupport
