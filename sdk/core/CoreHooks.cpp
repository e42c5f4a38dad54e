/*
 * Holds one process-wide set of hook pointers and resolves it again on every accessor call. A set
 * installed later therefore takes effect at the next call, while a reference taken earlier still
 * points at the old object.
 */
#include "sdk/core/CoreHooks.h"

#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/core/TrackingStore.h"

namespace sdk {
namespace {

class NullSignIn : public SignInHooks {
public:
    int runningAutoLoginRequestId() const override { return -1; }
};

CoreHooks g_hooks;

// The static is built on first use and lives until the program ends, so the returned reference
// outlasts the call.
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
    return g_hooks.store ? *g_hooks.store : catalogueStoreHooks();
}
TrackingHooks& trackingHooks() {
    return g_hooks.tracking ? *g_hooks.tracking : trackingStore();
}
SignInHooks& signInHooks() {
    return orNull<SignInHooks, NullSignIn>(g_hooks.signIn);
}
SocialSessionRecord& socialSessionRecord() {
    return g_hooks.socialSession ? *g_hooks.socialSession : socialInfo();
}

// Replaces the whole set: a member left null returns to its fallback, not to the hook installed
// before.
void installCoreHooks(CoreHooks hooks) {
    g_hooks = hooks;
}

}  // namespace sdk
