#include "sdk/core/CoreHooks.h"

#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/TrackingStore.h"

namespace sdk {
namespace {

class NullStore : public StoreHooks {
public:
    void LoadProductsData() override {}
    void SaveProductsData() override {}
    platform::Value allProducts() const override { return platform::Value::array(); }
    platform::Value takeRestoredItems() override { return platform::Value::array(); }
    bool isRestoreAborted() const override { return false; }
    bool hasPurchaseObserver() const override { return false; }
    int purchaseObserverRequestId() const override { return -1; }
    void setPurchaseObserverStates(int, int) override {}
    int64_t packSizeOf(int) const override { return 0; }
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
    return g_hooks.requestBuilder ? *g_hooks.requestBuilder : requestTable();
}
ReplyHandlers& replyHandlers() {
    return g_hooks.replyHandlers ? *g_hooks.replyHandlers : requestTable();
}
StoreHooks& storeHooks() {
    return orNull<StoreHooks, NullStore>(g_hooks.store);
}
TrackingHooks& trackingHooks() {
    return g_hooks.tracking ? *g_hooks.tracking : trackingStore();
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
