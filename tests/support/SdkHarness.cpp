/*
 * Runs the SDK's request code without an app by pointing its process-wide globals at fakes that
 * one harness owns, then moving a manual clock and letting the run loop do what has come due. The
 * test builder turns a request type into a record on the controller's queue, the recording
 * handlers keep the replies, and plain handler functions pass events to the current recorder.
 * Because those globals are shared, one harness should live at a time, and its destructor must
 * undo what its constructor set.
 */
#include "support/SdkHarness.h"

#include "platform/services/FreeSpace.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/social/PictureImageCache.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/Exchanges.h"

#include <cstdlib>

namespace testsupport {

std::vector<int> eventIds(std::vector<SdkEvent> const& events) {
    std::vector<int> ids;
    for (SdkEvent const& event : events)
        ids.push_back(event.eventId);
    return ids;
}

std::string textAt(platform::Value const& payload, char const* key) {
    platform::Value const* value = payload.find(key);
    return value ? value->toText().value_or("<other>") : std::string("<none>");
}

platform::Value textList(std::vector<std::string> const& items) {
    platform::Value list = platform::Value::array();
    for (std::string const& item : items)
        list.append(item);
    return list;
}

namespace {

// Handlers are plain functions and get no pointer to an object, so they find the recorder here.
// The recorder built last receives the events.
EventRecorder* g_recorder = nullptr;

template <int Client>
void recordFor(int eventId, int requestId, MTX_Payload const& payload) {
    if (!g_recorder)
        return;
    g_recorder->events.push_back(SdkEvent{Client, eventId, requestId, payload});
    // The event is stored first, so the callback already finds it in the list. It gets a reference
    // to the stored element, valid until the next event is added.
    if (g_recorder->onEvent)
        g_recorder->onEvent(g_recorder->events.back());
}

// The position is the client number, so HANDLERS[3] records as client 3. The length must match the
// range check in registerClient.
constexpr MTX_EventHandler HANDLERS[] = {recordFor<0>, recordFor<1>, recordFor<2>, recordFor<3>,
                                         recordFor<4>};

// Goes through the value's text form, so "72" reads as 72. A missing key, a value without text and
// text that does not start with a number all give 0, so 0 cannot be told from absent.
int intOf(platform::Value const& record, char const* key) {
    platform::Value const* value = record.find(key);
    std::optional<std::string> const text = value ? value->toText() : std::nullopt;
    return text ? std::atoi(text->c_str()) : 0;
}

}  // namespace

EventRecorder::EventRecorder() {
    g_recorder = this;
    ResetEventDispatchTables();
    registerClient(0);
}

EventRecorder::~EventRecorder() {
    ResetEventDispatchTables();
    // A newer recorder may have taken the pointer over by now, and it must keep it.
    if (g_recorder == this)
        g_recorder = nullptr;
}

void EventRecorder::registerClient(int client) {
    if (client >= 0 && client < 5)
        SBRegisterHandler(HANDLERS[client], client);
}

std::vector<SdkEvent> EventRecorder::forRequest(int requestId) const {
    std::vector<SdkEvent> found;
    for (SdkEvent const& event : events) {
        if (event.requestId == requestId)
            found.push_back(event);
    }
    return found;
}

// Type 24 without a route, for instance, becomes a GET of /m2u/api/core/getMessage?type=24.
// mtxController must be set, since it both makes the record and queues it.
void TestRequestBuilder::PrepareAndQueueRequest(int requestType, int requestId) {
    built.emplace_back(requestType, requestId);
    TestRoute route;
    auto const found = routes.find(requestType);
    if (found != routes.end())
        route = found->second;
    else
        route.path = "/m2u/api/core/getMessage?type=" + std::to_string(requestType);
    std::optional<std::string> body = route.body;
    platform::Value record = mtxController->makeRequestRecord(
        requestId, m_urlOf(route.path), route.method, route.headers, std::move(body));
    if (requestType == 72) {
        record.set("moduleId", std::to_string(moduleId));
        record.set("moduleState", std::to_string(moduleState));
    }
    mtxController->queueRequestRecord(std::move(record));
}

void RecordingReplyHandlers::NetworkHandler_CallBack(int state,
                                                     std::optional<std::string> const& text,
                                                     int requestId, int moduleId, int moduleState,
                                                     std::string const& itemIdentifier) {
    replies.push_back(HandledReply{
        HandledReply::Text, state, requestId, moduleId, moduleState, text, {}, itemIdentifier});
    if (onReply)
        onReply(replies.back());
}

void RecordingReplyHandlers::NetworkHandler_ErrorCallBack(int state, int requestId, int moduleId,
                                                          int moduleState) {
    // An error has no text, bytes or item identifier, so kind is what tells it from a text reply
    // without a body.
    replies.push_back(HandledReply{
        HandledReply::Error, state, requestId, moduleId, moduleState, std::nullopt, {}, {}});
    if (onReply)
        onReply(replies.back());
}

void RecordingReplyHandlers::NetworkHandler_DownloadCallBack(int state,
                                                             platform::Value::Bytes const& bytes,
                                                             int requestId, int moduleId,
                                                             int moduleState,
                                                             std::string const& itemIdentifier) {
    replies.push_back(HandledReply{HandledReply::Download, state, requestId, moduleId, moduleState,
                                   std::nullopt, bytes, itemIdentifier});
    if (onReply)
        onReply(replies.back());
}

// The members, the recorder among them, are already built here. Hooks and globals are set before
// the controller starts, so that its work finds them in place.
SdkHarness::SdkHarness() {
    platform::RunLoop::setMain(&loop);
    platform::setFreeSpaceOverride(uint64_t{1} << 30);
    sdk::SetDebugEnabled(false);
    backend.start();
    userInfo.m_iHWID = 7001;
    userInfo.m_QKUID = "50001";
    userInfo.m_iAppSellId = peers::BackendFake::SELL_ID;
    userInfo.m_AppVersion = "1.0";
    mtxUserInfo = &userInfo;
    mtxController = &controller;
    sdk::installCoreHooks(sdk::CoreHooks{&builder, &replies, &store, &tracking, &signIn, &social});
    // These outlive a single harness, so each one puts them back to a known start.
    bAppMinimized = false;
    requestParams = platform::Value::dictionary();
    iItemSellId = 0;
    mIACConfig = -1;
    mTESSELConfig = -1;
    downloadState() = DownloadState{};
    currentServerBases() = ServerBases{};
    controller.Start();
    controller.StartMTXTimer();
}

SdkHarness::~SdkHarness() {
    // A friend-id fetch starts the account module on whatever servers the bundle named then,
    // and with it the social cache; a later stage would otherwise find them started and send
    // to those servers, with this test's cache.
    ReleaseMTXGlobals();
    installTesselData(nullptr);
    releaseSharedPictureImageCache();
    controller.StopMTXTimer();
    // The hooks point at members of this object, so they are taken out before the members are
    // destroyed.
    sdk::installCoreHooks(sdk::CoreHooks{});
    mtxController = nullptr;
    mtxUserInfo = nullptr;
    platform::setFreeSpaceOverride(std::nullopt);
    sdk::SetDebugEnabled(false);
    platform::RunLoop::setMain(nullptr);
}

void SdkHarness::advance(platform::Microseconds by) {
    // The clock moves first, so timers that fall due at the new time run in this same call.
    clock.advance(by);
    loop.runPending();
}

void SdkHarness::tick() {
    advance(CoreController::kTickInterval);
}

bool SdkHarness::runUntil(std::function<bool()> const& done) {
    return runLoopUntil(loop, done);
}

bool SdkHarness::tickUntil(std::function<bool()> const& done) {
    return tickSdkUntil(clock, loop, done);
}

// The condition is tested before each tick, so nothing moves when it already holds, and once more
// after the last tick.
bool tickSdkUntil(ManualClock& clock, platform::RunLoop& loop, std::function<bool()> const& done) {
    for (int i = 0; i < 2000; ++i) {
        if (done())
            return true;
        clock.advance(CoreController::kTickInterval);
        loop.runPending();
        // Whatever the network has for the loop arrives before the next tick.
        if (!done() && mtxController && mtxController->transport().activeCount() > 0)
            runLoopUntil(loop, [&] {
                // The controller is looked up again on every pass, because work run by the loop
                // may have cleared it. A queued response also ends the wait, so that ticking goes
                // on.
                return done() || !mtxController || !mtxController->responseQ.empty() ||
                       mtxController->transport().activeCount() == 0;
            });
    }
    return done();
}

std::vector<platform::Value> SdkHarness::waitingRecords(int requestId) const {
    std::vector<platform::Value> found;
    // Unreadable ids count as 0, so asking for id 0 also finds records that carry none.
    for (platform::Value const& record : controller.requestsQ) {
        if (intOf(record, "requestId") == requestId)
            found.push_back(record);
    }
    return found;
}

void SdkHarness::holdReplies(std::string const& route) {
    Knobs hold;
    hold.hold = true;
    backend.setKnobs(route, hold);
}

int stateOf(platform::Value const& record) {
    return intOf(record, "currState");
}

std::string urlOf(platform::Value const& record) {
    platform::Value const* url = record.find("url");
    return url && url->asString() ? *url->asString() : std::string();
}

}  // namespace testsupport
