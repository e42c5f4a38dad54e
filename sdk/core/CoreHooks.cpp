#include "sdk/core/CoreHooks.h"

#include "sdk/core/CoreLog.h"

namespace sdk {
namespace {

class NullRequestBuilder : public RequestBuilder {
public:
    void PrepareAndQueueRequest(int requestType, int) override {
        PRINT_LOG("No request builder for request type %d", requestType);
    }
};

class NullReplyHandlers : public ReplyHandlers {
public:
    void NetworkHandler_CallBack(int, std::optional<std::string> const&, int, int, int,
                                 std::string const&) override {}
    void NetworkHandler_ErrorCallBack(int, int, int, int) override {}
    void NetworkHandler_DownloadCallBack(int, platform::Value::Bytes const&, int, int, int,
                                         std::string const&) override {}
};

class NullStore : public StoreHooks {
public:
    void LoadProductsData() override {}
    bool isRestoreAborted() const override { return false; }
    bool hasPurchaseObserver() const override { return false; }
    int purchaseObserverRequestId() const override { return -1; }
    void setPurchaseObserverStates(int, int) override {}
    int64_t packSizeOf(int) const override { return 0; }
};

class NullTracking : public TrackingHooks {
public:
    void markDatabaseNotCreated() override {}
    void InsertEvents(platform::Value const&) override {}
    int GetCount() override { return 0; }
};

class NullSignIn : public SignInHooks {
public:
    int runningAutoLoginRequestId() const override { return -1; }
};

class NullSocialSession : public SocialSessionRecord {
public:
    int loginRequestId() const override { return -1; }
    bool isLoginButtonAwaited() const override { return false; }
    bool isLoginAwaited() const override { return false; }
    void clearLoginButtonAwaited() override {}
    void clearLoginAwaited() override {}
};

CoreHooks g_hooks;

template <typename Hook, typename Null>
Hook& orNull(Hook* installed) {
    static Null null;
    return installed ? *installed : null;
}

}  // namespace

RequestBuilder& requestBuilder() {
    return orNull<RequestBuilder, NullRequestBuilder>(g_hooks.requestBuilder);
}
ReplyHandlers& replyHandlers() {
    return orNull<ReplyHandlers, NullReplyHandlers>(g_hooks.replyHandlers);
}
StoreHooks& storeHooks() {
    return orNull<StoreHooks, NullStore>(g_hooks.store);
}
TrackingHooks& trackingHooks() {
    return orNull<TrackingHooks, NullTracking>(g_hooks.tracking);
}
SignInHooks& signInHooks() {
    return orNull<SignInHooks, NullSignIn>(g_hooks.signIn);
}
SocialSessionRecord& socialSessionRecord() {
    return orNull<SocialSessionRecord, NullSocialSession>(g_hooks.socialSession);
}

void installCoreHooks(CoreHooks hooks) {
    g_hooks = hooks;
}

}  // namespace sdk
