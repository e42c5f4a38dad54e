#include "support/RecordingAdClient.h"

#include "platform/services/Reachability.h"
#include "platform/ui/Window.h"
#include "qk_sdk/ads/ADManager.h"

#include <algorithm>

namespace testsupport {

RecordingAdManager::RecordingAdManager(platform::AdClientDelegate* owner)
    : delegate(owner), bannerView(std::make_shared<platform::ui::AdBannerView>()) {
    bannerView->setAccessibilityLabel("ad");
    bannerView->setTapAction([this] {
        if (delegate)
            delegate->adTapped();
    });
}

void RecordingAdManager::layoutView() {
    calls.push_back("layout");
    if (delegate)
        lastAnchor = delegate->adAnchorPoint();
}

void RecordingAdManager::clearDelegate() {
    calls.push_back("clear delegate");
    delegate = nullptr;
}

void RecordingAdManager::deliverAd() {
    bannerView->setHidden(false);
    if (delegate)
        delegate->adDidLoad();
}

std::vector<std::string> RecordingAdManager::take() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
}

int RecordingAdManager::count(std::string const& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

bool RecordingAdManager::isShown() const {
    for (platform::ui::View const* view = bannerView->superview(); view; view = view->superview()) {
        if (view->isHidden())
            return false;
        if (view->superview() == nullptr)
            return dynamic_cast<platform::ui::Window const*>(view) != nullptr;
    }
    return false;
}

// What the glue owns: the manager itself stays with the client, so the test reads it after
// the glue let it go.
class RecordingAdClient::Handle : public platform::AdClientManager {
public:
    explicit Handle(std::shared_ptr<RecordingAdManager> manager) : m_manager(std::move(manager)) {}

    std::shared_ptr<platform::ui::View> view() override { return m_manager->view(); }
    void requestFreshAd() override { m_manager->requestFreshAd(); }
    void precacheAd() override { m_manager->precacheAd(); }
    void pause() override { m_manager->pause(); }
    void unpause() override { m_manager->unpause(); }
    void layoutView() override { m_manager->layoutView(); }
    void setLogLevel(int level) override { m_manager->setLogLevel(level); }
    void clearDelegate() override { m_manager->clearDelegate(); }

private:
    std::shared_ptr<RecordingAdManager> m_manager;
};

std::shared_ptr<RecordingAdClient> RecordingAdClient::install() {
    auto client = std::make_shared<RecordingAdClient>();
    platform::setAdClient(client);
    return client;
}

std::unique_ptr<platform::AdClientManager> RecordingAdClient::createManager(
    platform::AdClientDelegate* delegate) {
    auto manager = std::make_shared<RecordingAdManager>(delegate);
    made.push_back(manager);
    return std::make_unique<Handle>(manager);
}

AdGlue::AdGlue() {
    if (!platform::ui::Window::key())
        m_screen = std::make_unique<UiScreen>(false, UiScreen::Points::Game);
    platform::setReachabilityOverride("W");
    ADManager* const ads = ADManager::GetInstance();
    // The facade lives as long as the process; each glue stands for a fresh run of the game.
    ads->setAlreadySawFirstLaunchAD(false);
    ads->InitializeInterstitial();
    ads->SetInterstitialConfiguredAd();
    ads->precacheAdInterstitial(false);
    ads->InitializeBanner();
    settle();
}

AdGlue::~AdGlue() {
    platform::setReachabilityOverride(std::nullopt);
    platform::setAdClient(nullptr);
}

void AdGlue::settle() {
    platform::RunLoop* const main = platform::RunLoop::main();
    if (main && main->isLoopThread())
        main->runPending();
}

}  // namespace testsupport
