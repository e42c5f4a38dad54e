// What the request machinery asks of the SDK parts that are built on it: the request-type
// table (building records, handling replies), the store, usage tracking, the sign-in state
// and the social-network session record. Each is a narrow interface; the request-type table
// (sdk/core/CoreRequestTable.h) answers for the first two, the catalogue (sdk/core/CoreStore.h)
// for the store, the tracking store (sdk/core/TrackingStore.h) for tracking and the session
// record (sdk/core/SocialInfo.h) for the social network unless others are installed; a null
// object stands in for the sign-in state (it knows nothing, keeps nothing), and tests install
// recording fakes.
#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sdk {

// Builds the record of the controller's current request type under the id and queues it
// (CoreController::queueRequestRecord); unknown types are logged and queue nothing.
class RequestBuilder {
public:
    virtual ~RequestBuilder() = default;
    virtual void PrepareAndQueueRequest(int requestType, int requestId) = 0;
};

// Turns a response record into events. The text is absent when the body was not UTF-8.
class ReplyHandlers {
public:
    virtual ~ReplyHandlers() = default;
    virtual void NetworkHandler_CallBack(int state, std::optional<std::string> const& text,
                                         int requestId, int moduleId, int moduleState,
                                         std::string const& itemIdentifier) = 0;
    virtual void NetworkHandler_ErrorCallBack(int state, int requestId, int moduleId,
                                              int moduleState) = 0;
    virtual void NetworkHandler_DownloadCallBack(int state, platform::Value::Bytes const& bytes,
                                                 int requestId, int moduleId, int moduleState,
                                                 std::string const& itemIdentifier) = 0;
};

// The store's catalogue and purchase observer as the controller and the exchange use them.
class StoreHooks {
public:
    virtual ~StoreHooks() = default;
    virtual void LoadProductsData() = 0;
    // Saves the product data file with the user record.
    virtual void SaveProductsData() = 0;
    // Every product of the catalogue list (a list of product records).
    virtual platform::Value allProducts() const = 0;
    // The items restored so far in this restore run; the list is emptied.
    virtual platform::Value takeRestoredItems() = 0;
    // The restore was aborted: a waiting restore request is dropped.
    virtual bool isRestoreAborted() const = 0;
    virtual bool hasPurchaseObserver() const = 0;
    // -1 when there is no observer.
    virtual int purchaseObserverRequestId() const = 0;
    virtual void setPurchaseObserverStates(int restoreState, int purchaseState) = 0;
    // The product's content pack size in bytes; 0 when the product or its size is unknown.
    virtual int64_t packSizeOf(int sellId) const = 0;
};

// The usage-tracking store.
class TrackingHooks {
public:
    virtual ~TrackingHooks() = default;
    virtual void markDatabaseNotCreated() = 0;
    // Moves the cached events (a dictionary of event records) into the tracking table.
    virtual void InsertEvents(platform::Value const& events) = 0;
    virtual int GetCount() = 0;
    // The running upload was forced by the application; clearing ends that.
    virtual bool isForcedPosting() const = 0;
    virtual void clearForcedPosting() = 0;
};

// The sign-in state: the running auto-login chain survives cancelling everything.
class SignInHooks {
public:
    virtual ~SignInHooks() = default;
    // -1 when no auto-login chain runs.
    virtual int runningAutoLoginRequestId() const = 0;
};

// The social-network session record's login bookkeeping.
class SocialSessionRecord {
public:
    virtual ~SocialSessionRecord() = default;
    // The request id of the social-network login in progress; -1 when none.
    virtual int loginRequestId() const = 0;
    virtual bool isLoginButtonAwaited() const = 0;
    virtual bool isLoginAwaited() const = 0;
    virtual void clearLoginButtonAwaited() = 0;
    virtual void clearLoginAwaited() = 0;
    // A login waits for the director's reply to hand out the social network's application id.
    virtual void setLoginAwaited() = 0;
};

struct CoreHooks {
    RequestBuilder* requestBuilder = nullptr;
    ReplyHandlers* replyHandlers = nullptr;
    StoreHooks* store = nullptr;
    TrackingHooks* tracking = nullptr;
    SignInHooks* signIn = nullptr;
    SocialSessionRecord* socialSession = nullptr;
};

// The installed hooks, each a null object where none is installed.
RequestBuilder& requestBuilder();
ReplyHandlers& replyHandlers();
StoreHooks& storeHooks();
TrackingHooks& trackingHooks();
SignInHooks& signInHooks();
SocialSessionRecord& socialSessionRecord();
// Installs a set (null members fall back to the null objects); the caller keeps them alive
// until it installs another set.
void installCoreHooks(CoreHooks hooks);

}  // namespace sdk
