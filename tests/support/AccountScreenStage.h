// A stage for one account screen driven on its own: a started SDK whose bundle holds the demo's
// social texts, the account screens' and the profile tiles' pictures, a recording account
// module that answers each operation with a fresh request id, the recording flow and root the
// screen reports to, and a view-kit window on the SDK's loop for drawing and screenshots. Also
// the account records and registration messages the SDK's events carry.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"
#include "sdk/core/AccountModule.h"
#include "support/RecordingRegistration.h"
#include "support/SdkStartup.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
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

    static constexpr int FIRST_ID = 9000;
    std::vector<std::pair<std::string, platform::Value>> calls;
    int nextId = FIRST_ID;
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
    void show(platform::ui::ViewController& screen) { show(*screen.view()); }
    // The build tree's folder of the social screens' screenshots.
    static std::filesystem::path screenshotFolder();
    static std::string text(int key);
    // Whether the window box holds a light (text) pixel.
    bool showsLightText(platform::ui::Rect box) const;
    // Switches the server's login switch, on a date later than any before.
    static void setLoginDisabled(bool disabled);
    // The tracking events of one type logged so far.
    std::vector<LoggedEvent> logged(int type) const;

    SdkStartup sdk;
    RecordingAccountModule module;
    UiScreen screen{false};
    RecordingRegistrationRoot root;
    // Reports to no root until a test gives it one.
    RecordingRegistration flow;
};

// The stage as a test fixture, its flow reporting to its root.
class AccountScreenTest : public ::testing::Test, public AccountScreenStage {
protected:
    AccountScreenTest() { flow.root = &root; }
};

// A dictionary of the entries, in order.
platform::Value dict(std::initializer_list<std::pair<char const*, platform::Value>> entries);
// An account as the SDK's events carry it (an archived record).
platform::Value codedAccount(std::optional<std::string> qkmobileUserId,
                             std::optional<std::string> userName,
                             std::optional<std::string> displayName, std::string quarryId);
// A registration message as event 233 carries it.
platform::Value codedMessage(int id, int type, std::string const& text);

}  // namespace testsupport
