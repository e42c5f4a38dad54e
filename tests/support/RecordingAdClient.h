// An ad-mediation client for tests: each manager writes what the glue asks of it into its
// own list ("request", "precache", "pause", "unpause", "layout", "log level 0", "clear
// delegate"), shows a banner view whose taps reach the delegate as the glue's "ad tapped", and
// lets the test play the ad networks' part by calling the delegate. Installed for its life.
#pragma once

#include "platform/services/AdClient.h"
#include "platform/ui/AdBannerView.h"
#include "support/UiScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class RecordingAdManager : public platform::AdClientManager {
public:
    explicit RecordingAdManager(platform::AdClientDelegate* delegate);

    std::shared_ptr<platform::ui::View> view() override { return bannerView; }
    void requestFreshAd() override { calls.push_back("request"); }
    void precacheAd() override { calls.push_back("precache"); }
    void pause() override { calls.push_back("pause"); }
    void unpause() override { calls.push_back("unpause"); }
    void layoutView() override;
    void setLogLevel(int level) override { calls.push_back("log level " + std::to_string(level)); }
    void clearDelegate() override;

    // An ad network's ad arrives: the client shows its view and tells the delegate.
    void deliverAd();
    // The calls so far, emptied.
    std::vector<std::string> take();
    // How often a call was made (and kept).
    int count(std::string const& call) const;
    // The glue shows the ad's view: every view above it is shown, up to a window. (The view's
    // own flag is left out: a client shows its view when an ad loads, which none does here.)
    bool isShown() const;

    // Null once cleared; the glue's controller while it lives.
    platform::AdClientDelegate* delegate = nullptr;
    std::vector<std::string> calls;
    std::shared_ptr<platform::ui::AdBannerView> bannerView;
    platform::ui::Point lastAnchor{-1, -1};
};

class RecordingAdClient : public platform::AdClient {
public:
    // Installs a fresh client for the managers made from now on.
    static std::shared_ptr<RecordingAdClient> install();
    ~RecordingAdClient() override = default;

    std::unique_ptr<platform::AdClientManager> createManager(
        platform::AdClientDelegate* delegate) override;

    // The managers in the order made (the start-up makes the interstitial's first); they stay
    // readable after the glue let them go.
    std::vector<std::shared_ptr<RecordingAdManager>> made;

private:
    class Handle;
};

// The ad glue as the start-up makes it, over a recording client, on a reachable network: the
// full-screen ad's manager is made first, then the banner's. A test without a key window gets
// one here (the game's, in portrait points), on no main loop, so every step of the glue runs at
// once; a test with a main loop settles it (settle) before it looks.
class AdGlue {
public:
    AdGlue();
    ~AdGlue();

    RecordingAdManager& interstitial() { return *client->made.at(0); }
    RecordingAdManager& banner() { return *client->made.at(1); }
    bool bannerShown() { return banner().isShown(); }
    // Runs what the glue posted to the main loop, when the test thread drives one.
    void settle();

    std::shared_ptr<RecordingAdClient> client = RecordingAdClient::install();

private:
    std::unique_ptr<UiScreen> m_screen;
};

}  // namespace testsupport
