#include "support/AccountScreenStage.h"

#include "content/BundleBuilder.h"
#include "content/demo/SocialAccountPictures.h"
#include "content/demo/SocialDialogPictures.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialTexts.h"
#include "platform/ui/DeviceFacts.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

namespace testsupport {

std::vector<std::string> RecordingAccountModule::operations() const {
    std::vector<std::string> names;
    for (auto const& [name, arguments] : calls)
        names.push_back(name);
    return names;
}

platform::Value const* RecordingAccountModule::lastArguments(std::string const& operation) const {
    for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
        if (call->first == operation)
            return &call->second;
    }
    return nullptr;
}

AccountScreenStage::AccountScreenStage() {
    content::BundleBuilder bundle(demoSourcesFolder(), sdk.folders.bundle().path());
    content::demo::social::writeSocialPictures(bundle);
    content::demo::social::writeSocialDialogPictures(bundle);
    content::demo::social::writeSocialAccountPictures(bundle);
    content::demo::social::writeSocialTexts(bundle);
    EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    platform::ui::setDeviceFacts(platform::ui::DeviceFacts::tablet());
    sdk.start();
    // The shared texts are read again from this bundle, whatever an earlier test left.
    TESSEL_StringManager* const texts = TESSEL_StringManager::getSharedInstance();
    texts->setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
    texts->setLanguage(TESSEL_StringManager::LANGUAGE_ENGLISH);
}

AccountScreenStage::~AccountScreenStage() {
    TESSEL_StringManager::getSharedInstance()->setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
    TESSEL_StringManager::resetLanguage();
}

void AccountScreenStage::settle() {
    sdk.loop.runPending();
    screen.driver->settle();
}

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

platform::Value textDictionary(
    std::initializer_list<std::pair<char const*, platform::Value>> entries) {
    platform::Value out = platform::Value::dictionary();
    for (auto const& [key, value] : entries)
        out.set(key, value);
    return out;
}

}  // namespace testsupport
