/*
 * Sets up and tears down the surroundings of a single account screen, and builds the coded records
 * handed to it. The constructor fills the bundle folder, fixes the device facts, starts the SDK
 * and then reloads the texts, in that order. A test shows a view, settles the loop and the
 * drawing, and then reads pixels, logged events or the recorded module calls. Language, popup
 * manager and login switch outlive a stage, so the destructor puts them back for the next one.
 */
#include "support/AccountScreenStage.h"

#include "content/BundleBuilder.h"
#include "content/demo/SocialAccountPictures.h"
#include "content/demo/SocialDialogPictures.h"
#include "content/demo/SocialFriendRowPictures.h"
#include "content/demo/SocialListPictures.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialPopupPictures.h"
#include "content/demo/SocialProfileListPictures.h"
#include "content/demo/SocialProfileRowPictures.h"
#include "content/demo/SocialRowPictures.h"
#include "content/demo/SocialSettingsPictures.h"
#include "content/demo/SocialTexts.h"
#include "content/demo/SocialTilePictures.h"
#include "platform/ui/DeviceFacts.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/SocialUser.h"
#include "support/BuildPaths.h"

#include <array>

namespace testsupport {

std::vector<std::string> RecordingAccountModule::operations() const {
    std::vector<std::string> names;
    for (auto const& [name, arguments] : calls)
        names.push_back(name);
    return names;
}

// Searches from the newest call back, so after calls A, B, A the third call's arguments are
// returned for A. The pointer leads into calls, and a further call() may move the vector's
// storage, so read it before driving the screen on.
platform::Value const* RecordingAccountModule::lastArguments(std::string const& operation) const {
    for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
        if (call->first == operation)
            return &call->second;
    }
    return nullptr;
}

AccountScreenStage::AccountScreenStage() {
    // The builder writes straight into the SDK's bundle folder, which has to be complete before
    // sdk.start() below.
    content::BundleBuilder bundle(demoSourcesFolder(), sdk.folders.bundle().path());
    content::demo::social::writeSocialPictures(bundle);
    content::demo::social::writeSocialPopupPictures(bundle);
    content::demo::social::writeSocialDialogPictures(bundle);
    content::demo::social::writeSocialAccountPictures(bundle);
    content::demo::social::writeSocialTilePictures(bundle);
    // The profile screens drawn on this stage show their rows' own pictures.
    content::demo::social::writeSocialRowPictures(bundle);
    content::demo::social::writeSocialProfileRowPictures(bundle);
    content::demo::social::writeSocialProfileListPictures(bundle);
    content::demo::social::writeSocialFriendRowPictures(bundle);
    content::demo::social::writeSocialListPictures(bundle);
    content::demo::social::writeSocialSettingsPictures(bundle);
    content::demo::social::writeSocialTexts(bundle);
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty error list.
    EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    platform::ui::setDeviceFacts(platform::ui::DeviceFacts::tablet());
    sdk.start();
    // The shared texts are read again from this bundle, whatever an earlier test left.
    TESSEL_StringManager* const texts = TESSEL_StringManager::getSharedInstance();
    // Going through LANGUAGE_NONE makes the English call a real change of language even when
    // English was already set.
    texts->setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
    texts->setLanguage(TESSEL_StringManager::LANGUAGE_ENGLISH);
    setLoginDisabled(false);
}

// This body runs before the members are destroyed, so sdk still exists while the shared state is
// put back.
AccountScreenStage::~AccountScreenStage() {
    setLoginDisabled(false);
    TESSEL_PopupMessageManager::freeSharedInstance();
    TESSEL_StringManager::getSharedInstance()->setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
    TESSEL_StringManager::resetLanguage();
}

// The loop goes first, so that what its tasks change in the views is part of the drawing that
// follows.
void AccountScreenStage::settle() {
    sdk.loop.runPending();
    screen.driver->settle();
}

// Moves the view's origin and keeps its size. The view must already be owned by a shared_ptr,
// because shared_from_this() throws otherwise.
void AccountScreenStage::show(platform::ui::View& view, platform::ui::Point at) {
    platform::ui::Rect frame = view.frame();
    frame.x = at.x;
    frame.y = at.y;
    view.setFrame(frame);
    screen.window->addSubview(view.shared_from_this());
    settle();
}

std::filesystem::path AccountScreenStage::screenshotFolder() {
    std::filesystem::path const folder =
        std::filesystem::path(demoBundleFolder()).parent_path() / "social_screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

std::string AccountScreenStage::text(int key) {
    return TESSEL_Text(key);
}

// Edges are cut to whole pixels, with right and bottom left out: x from 10.6 to 20.6 checks
// columns 10 to 19. Red, green and blue must each exceed 235, so 236, 236, 236 counts and 255,
// 255, 200 does not. An empty box gives false.
bool AccountScreenStage::showsLightText(platform::ui::Rect box) const {
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.bottom()); ++y) {
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.right()); ++x) {
            std::array<uint8_t, 4> const p = screen.overlayPixel(x, y);
            if (p[0] > 235 && p[1] > 235 && p[2] > 235)
                return true;
        }
    }
    return false;
}

void AccountScreenStage::setLoginDisabled(bool disabled) {
    // Shared by all stages in the process, so the date keeps rising from test to test: 1e12 + 1,
    // then 1e12 + 2. A double still holds such whole steps exactly at this size.
    static double date = 1e12;
    date += 1;
    UpdateIfNewer_CorvidLoginDisabled(disabled, date);
}

std::vector<LoggedEvent> AccountScreenStage::logged(int type) const {
    std::vector<LoggedEvent> found;
    for (LoggedEvent const& e : sdk.loggedEvents()) {
        // Logged types are text, so the number is compared in its decimal form: type 5 matches
        // "5".
        if (e.eventType == std::to_string(type))
            found.push_back(e);
    }
    return found;
}

platform::Value dict(std::initializer_list<std::pair<char const*, platform::Value>> entries) {
    platform::Value d = platform::Value::dictionary();
    for (auto const& [key, value] : entries)
        d.set(key, value);
    return d;
}

// An empty optional leaves that field of the user unset, which differs from an empty string;
// quarryId is always set. The record goes through SocialUser's own encoder, so its layout follows
// that class.
platform::Value codedAccount(std::optional<std::string> qkmobileUserId,
                             std::optional<std::string> userName,
                             std::optional<std::string> displayName, std::string quarryId) {
    SocialUser user;
    user.qkmobileUserId = std::move(qkmobileUserId);
    user.username = std::move(userName);
    user.displayname = std::move(displayName);
    user.quarryId = std::move(quarryId);
    return user.encodeWithCoder().object();
}

platform::Value codedMessage(int id, int type, std::string const& text) {
    RegistrationMessage message;
    message.m_messageId = id;
    message.m_type = type;
    message.m_message = text;
    return message.encodeWithCoder().object();
}

}  // namespace testsupport
