// A stage for driving one account screen alone: a started SDK whose bundle holds the demo's
// social texts and the screens' pictures, a view-kit window on the SDK's loop, an account
// module that records the SB calls, and the account records the SDK's events carry.
#pragma once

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

// Records the account operations the SDK asks of it; every one gets a request id.
class RecordingAccountModule : public sdk::AccountModule {
public:
    RecordingAccountModule() { sdk::installAccountModule(this); }
    ~RecordingAccountModule() override { sdk::installAccountModule(nullptr); }
    void start() override {}
    int call(std::string const& operation, platform::Value const& arguments) override {
        calls.emplace_back(operation, arguments);
        return FIRST_ID + static_cast<int>(calls.size()) - 1;
    }
    int logOut() override { return 0; }
    std::string authTokenString() const override { return std::string(); }

    static constexpr int FIRST_ID = 9000;
    std::vector<std::pair<std::string, platform::Value>> calls;
};

class AccountScreenStage : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::string text(int key);
    // The screen's view in the window at the registration panel's place, drawn.
    void show(platform::ui::ViewController& screen);
    void settle();
    static std::filesystem::path screenshotFolder();
    // Whether the window box holds a light (text) pixel.
    bool showsLightText(platform::ui::Rect box) const;
    // Switches the server's login switch, on a date later than any before.
    static void setLoginDisabled(bool disabled);
    // The tracking events of one type logged so far.
    std::vector<LoggedEvent> logged(int type) const;

    SdkStartup sdk;
    UiScreen screen{false};
    RecordingAccountModule accounts;
    RecordingRegistrationRoot root;
    RecordingRegistration registration;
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
