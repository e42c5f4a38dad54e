// A stage for one account screen driven on its own: a started SDK whose bundle holds the demo's
// social texts and the account screens' pictures, a recording account module that answers each
// operation with a fresh request id, the recording flow the screen reports to, and a view-kit
// window on the SDK's loop for drawing and screenshots.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/core/AccountModule.h"
#include "support/RecordingAccountFlow.h"
#include "support/SdkStartup.h"
#include "support/UiScreen.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class RecordingAccountModule : public sdk::AccountModule {
public:
    RecordingAccountModule() { sdk::installAccountModule(this); }
    ~RecordingAccountModule() override { sdk::installAccountModule(nullptr); }
    void start() override {}
    int call(std::string const& operation, platform::Value const& arguments) override {
        calls.emplace_back(operation, arguments);
        return nextId++;
    }
    int logOut() override { return 0; }
    std::string authTokenString() const override { return {}; }

    // The operations called, in order.
    std::vector<std::string> operations() const;
    // The arguments of the last call of the operation; null when it was not called.
    platform::Value const* lastArguments(std::string const& operation) const;

    std::vector<std::pair<std::string, platform::Value>> calls;
    int nextId = 700;
};

class AccountScreenStage {
public:
    AccountScreenStage();
    ~AccountScreenStage();
    AccountScreenStage(AccountScreenStage const&) = delete;
    AccountScreenStage& operator=(AccountScreenStage const&) = delete;

    // Runs what is due on the SDK's loop and draws the window.
    void settle();
    // The view in the window at the point, drawn.
    void show(platform::ui::View& view, platform::ui::Point at = {40, 40});
    // The build tree's folder of the social screens' screenshots.
    static std::filesystem::path screenshotFolder();

    SdkStartup sdk;
    RecordingAccountModule module;
    UiScreen screen{false};
    RecordingAccountFlow flow;
};

// A dictionary of texts.
platform::Value textDictionary(
    std::initializer_list<std::pair<char const*, platform::Value>> entries);

}  // namespace testsupport
