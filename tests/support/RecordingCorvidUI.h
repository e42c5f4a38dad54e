// A root controller of the player platform's window that writes each call the SDK core makes
// on it as one line of text, in order; installed through SetCorvidUIFactory.
#pragma once

#include "sdk/core/CorvidUI.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Writes each call as one line of text, in order.
class RecordingRoot : public CorvidUIRoot {
public:
    explicit RecordingRoot(std::vector<std::string>& calls) : m_calls(calls) {}

    void setGameWindow(platform::AppWindow* window) override {
        record(window ? "setGameWindow" : "setGameWindow none");
    }
    void setCustomLogoIcon(std::string const& normal, std::string const& highlighted) override {
        record("setCustomLogoIcon " + normal + " " + highlighted);
    }
    void changeLogoOrientation(int orientation, bool onlyLogo) override {
        record("changeLogoOrientation " + std::to_string(orientation) + " " +
               (onlyLogo ? "logo" : "all"));
    }
    void setCustomTextColor(platform::ui::Color color) override {
        record("setCustomTextColor " + std::to_string(static_cast<int>(color.red * 100)));
    }
    void setTESSELUIMode(int mode) override { record("setTESSELUIMode " + std::to_string(mode)); }
    void showLogoButton(int position) override {
        record("showLogoButton " + std::to_string(position));
    }
    void setLogoOffset(int position, int x, int y) override {
        record("setLogoOffset " + std::to_string(position) + " " + std::to_string(x) + " " +
               std::to_string(y));
    }
    void setLogoPosition(int position) override {
        record("setLogoPosition " + std::to_string(position));
    }
    void setShowCorvidUIFirstTimeOrientation(int orientation) override {
        record("firstTimeOrientation " + std::to_string(orientation));
    }
    void setShowUIFullExpand(bool full) override {
        record(std::string("setShowUIFullExpand ") + (full ? "yes" : "no"));
    }
    void tesselLogoPressed() override { record("tesselLogoPressed"); }
    void landOnTESSELScreen(std::optional<std::string> const& link) override {
        record("landOnTESSELScreen " + link.value_or("none"));
    }
    void hideTesselLogo() override { record("hideTesselLogo"); }
    void exitAndGoToGamePlay() override { record("exitAndGoToGamePlay"); }
    bool isLogoMessageShowing() const override { return messageShowing; }
    void closeLogoMessage() override {
        record("closeLogoMessage");
        messageShowing = false;
    }
    void triggerLogoMessage(std::string const& type, platform::Value const& values) override {
        record("triggerLogoMessage " + type);
        overrideValues = values;
    }
    bool isLogoButtonShowing() const override { return logoShowing; }
    bool isTESSELUIShowing() const override { return uiShowing; }
    void fetchInvites() override { record("fetchInvites"); }
    void pause() override { record("pause"); }
    void resume() override { record("resume"); }

    bool messageShowing = false;
    bool logoShowing = false;
    bool uiShowing = false;
    // The values of the last logo message triggered.
    platform::Value overrideValues;

private:
    void record(std::string line) { m_calls.push_back(std::move(line)); }
    std::vector<std::string>& m_calls;
};

// Makes the next root a recording one, for as long as it lives; then the root is dropped and
// the stand-in is made again.
struct RecordingRootInstalled {
    RecordingRootInstalled() {
        SetCorvidUIFactory([this] {
            auto made = std::make_unique<RecordingRoot>(calls);
            root = made.get();
            return made;
        });
    }
    ~RecordingRootInstalled() {
        ReleaseCorvidUI();
        SetCorvidUIFactory(nullptr);
    }
    RecordingRootInstalled(RecordingRootInstalled const&) = delete;
    RecordingRootInstalled& operator=(RecordingRootInstalled const&) = delete;

    std::vector<std::string> calls;
    // None before the first call that needs a root.
    RecordingRoot* root = nullptr;
};

}  // namespace testsupport
