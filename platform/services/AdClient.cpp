#include "platform/services/AdClient.h"

#include "platform/app/RunLoop.h"
#include "platform/ui/AdBannerView.h"

#include <mutex>

namespace platform {

namespace {

// The program's manager: a banner view that never gets a picture, and failures told later,
// as a real client tells them after its networks answered.
class NoAdsManager : public AdClientManager {
public:
    explicit NoAdsManager(AdClientDelegate* delegate)
        : m_delegate(std::make_shared<AdClientDelegate*>(delegate)) {}
    ~NoAdsManager() override { *m_delegate = nullptr; }

    std::shared_ptr<ui::View> view() override { return m_view; }
    void requestFreshAd() override { failLater(); }
    void precacheAd() override { failLater(); }
    void pause() override {}
    void unpause() override {}
    void layoutView() override {
        if (*m_delegate)
            (*m_delegate)->adAnchorPoint();
    }
    void setLogLevel(int) override {}
    void clearDelegate() override { *m_delegate = nullptr; }

private:
    void failLater() {
        // A request is made as a real client makes it, from the owner's ids and targeting,
        // though no network is asked.
        if (*m_delegate) {
            (*m_delegate)->adPublisherId();
            (*m_delegate)->adZoneId();
            (*m_delegate)->adTargetingText();
        }
        // The delegate is read when the task runs: one cleared or gone by then hears nothing.
        runOnMain(
            [delegate = m_delegate] {
                if (*delegate)
                    (*delegate)->adAllNetworksFailed(false);
            },
            false);
    }

    std::shared_ptr<AdClientDelegate*> m_delegate;
    std::shared_ptr<ui::AdBannerView> m_view = std::make_shared<ui::AdBannerView>();
};

class NoAdsClient : public AdClient {
public:
    std::unique_ptr<AdClientManager> createManager(AdClientDelegate* delegate) override {
        return std::make_unique<NoAdsManager>(delegate);
    }
};

std::mutex g_lock;
std::shared_ptr<AdClient> g_installed;

}  // namespace

AdClient& adClient() {
    static NoAdsClient program;
    std::lock_guard<std::mutex> hold(g_lock);
    return g_installed ? *g_installed : program;
}

void setAdClient(std::shared_ptr<AdClient> client) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_installed = std::move(client);
}

}  // namespace platform
