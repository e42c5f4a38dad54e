// The SDK's request machinery on a hand-moved clock: a main run loop, the user record, the
// controller, recording fakes of the parts built on the machinery (request builder, reply
// handlers, store, tracking, sign-in, social session) and a recorder of the events each
// client receives. The test builder turns request types into requests to a fake backend.
#pragma once

#include "peers/BackendFake.h"
#include "platform/app/RunLoop.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreHooks.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "support/ManualClock.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// One event as a client received it.
struct SdkEvent {
    int client = -1;
    int eventId = 0;
    int requestId = 0;
    platform::Value payload;
    bool operator==(SdkEvent const&) const = default;
};

// The events' ids, in order.
std::vector<int> eventIds(std::vector<SdkEvent> const& events);
// The payload's value at the key as text: "<none>" when missing, "<other>" when not text-like.
std::string textAt(platform::Value const& payload, char const* key);
// A list value of the texts.
platform::Value textList(std::vector<std::string> const& items);

// Records every event of every client (handlers registered for clients 0 to 4).
class EventRecorder {
public:
    EventRecorder();
    ~EventRecorder();
    std::vector<SdkEvent> events;
    // Called after recording, inside the handler.
    std::function<void(SdkEvent const&)> onEvent;
    std::vector<SdkEvent> forRequest(int requestId) const;
    void registerClient(int client);
};

// A request type as the test builder sends it.
struct TestRoute {
    std::string method = "GET";
    std::string path;  // below the backend's address; may carry a query
    std::optional<std::string> body;
    platform::Value::Dictionary headers;
};

class TestRequestBuilder : public sdk::RequestBuilder {
public:
    explicit TestRequestBuilder(std::function<std::string(std::string const&)> urlOf)
        : m_urlOf(std::move(urlOf)) {}
    void PrepareAndQueueRequest(int requestType, int requestId) override;
    // Types without a route go to the message server's getMessage with the type.
    std::map<int, TestRoute> routes;
    std::vector<std::pair<int, int>> built;  // (type, id)
    // Module requests (type 72) get these.
    int moduleId = 0;
    int moduleState = 0;

private:
    std::function<std::string(std::string const&)> m_urlOf;
};

struct HandledReply {
    enum Kind { Text, Error, Download } kind = Text;
    int state = 0;
    int requestId = 0;
    int moduleId = 0;
    int moduleState = 0;
    std::optional<std::string> text;
    platform::Value::Bytes bytes;
    std::string itemIdentifier;
};

class RecordingReplyHandlers : public sdk::ReplyHandlers {
public:
    void NetworkHandler_CallBack(int state, std::optional<std::string> const& text, int requestId,
                                 int moduleId, int moduleState,
                                 std::string const& itemIdentifier) override;
    void NetworkHandler_ErrorCallBack(int state, int requestId, int moduleId,
                                      int moduleState) override;
    void NetworkHandler_DownloadCallBack(int state, platform::Value::Bytes const& bytes,
                                         int requestId, int moduleId, int moduleState,
                                         std::string const& itemIdentifier) override;
    std::vector<HandledReply> replies;
    // Runs inside the handler, after recording (a reply handler's own work).
    std::function<void(HandledReply const&)> onReply;
};

class FakeStore : public sdk::StoreHooks {
public:
    void LoadProductsData() override { ++loads; }
    void SaveProductsData() override { ++saves; }
    platform::Value allProducts() const override { return products; }
    platform::Value takeRestoredItems() override {
        return std::exchange(restoredItems, platform::Value::array());
    }
    bool isRestoreAborted() const override { return restoreAborted; }
    bool hasPurchaseObserver() const override { return observer; }
    int purchaseObserverRequestId() const override { return observerRequestId; }
    void setPurchaseObserverStates(int restore, int purchase) override {
        restoreState = restore;
        purchaseState = purchase;
    }
    int64_t packSizeOf(int sellId) const override {
        auto const found = packSizes.find(sellId);
        return found == packSizes.end() ? 0 : found->second;
    }
    int loads = 0;
    int saves = 0;
    platform::Value products = platform::Value::array();
    platform::Value restoredItems = platform::Value::array();
    bool restoreAborted = false;
    bool observer = false;
    int observerRequestId = -1;
    int restoreState = 0;
    int purchaseState = 0;
    std::map<int, int64_t> packSizes;
};

class FakeTracking : public sdk::TrackingHooks {
public:
    void markDatabaseNotCreated() override { ++notCreatedMarks; }
    void InsertEvents(platform::Value const& events) override { inserted.push_back(events); }
    int GetCount() override { return count; }
    bool isForcedPosting() const override { return forced; }
    void clearForcedPosting() override { forced = false; }
    int notCreatedMarks = 0;
    std::vector<platform::Value> inserted;
    int count = 0;
    bool forced = false;
};

class FakeSignIn : public sdk::SignInHooks {
public:
    int runningAutoLoginRequestId() const override { return autoLoginId; }
    int autoLoginId = -1;
};

class FakeSocialSession : public sdk::SocialSessionRecord {
public:
    int loginRequestId() const override { return loginId; }
    bool isLoginButtonAwaited() const override { return buttonAwaited; }
    bool isLoginAwaited() const override { return loginAwaited; }
    void clearLoginButtonAwaited() override { buttonAwaited = false; }
    void clearLoginAwaited() override { loginAwaited = false; }
    void setLoginAwaited() override { loginAwaited = true; }
    int loginId = -1;
    bool buttonAwaited = false;
    bool loginAwaited = false;
};

class SdkHarness {
public:
    // Plenty of free space; the user record has hardware id 7001 and backend id "50001"
    // unless a test clears them.
    SdkHarness();
    ~SdkHarness();

    // One tick's worth of clock, and whatever is due then (the tick, chain timers).
    void tick();
    void advance(platform::Microseconds by);
    // Runs the loop (real time for the network, the clock standing) until done holds.
    bool runUntil(std::function<bool()> const& done);
    // Ticks until done holds, letting the network answer in between.
    bool tickUntil(std::function<bool()> const& done);
    // Request records waiting with that id.
    std::vector<platform::Value> waitingRecords(int requestId) const;
    // The backend answers nothing on that route until backend.release().
    void holdReplies(std::string const& route = "getMessage");

    ManualClock clock;
    platform::RunLoop loop{clock};
    peers::Outbox outbox;
    peers::BackendFake backend{outbox};
    CoreUserInfo userInfo;
    CoreController controller{loop};
    TestRequestBuilder builder{[this](std::string const& path) { return backend.url(path); }};
    RecordingReplyHandlers replies;
    FakeStore store;
    FakeTracking tracking;
    FakeSignIn signIn;
    FakeSocialSession social;
    EventRecorder recorder;
};

// Ticks the controller (mtxController) on the clock until done holds, letting the network
// answer in between; false when it does not within 2000 ticks.
bool tickSdkUntil(ManualClock& clock, platform::RunLoop& loop, std::function<bool()> const& done);

// The type of a waiting record, and its URL.
int stateOf(platform::Value const& record);
std::string urlOf(platform::Value const& record);

}  // namespace testsupport
