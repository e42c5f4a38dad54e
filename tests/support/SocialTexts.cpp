/*
 * Writes a plist of fixed and caller-given texts into a bundle folder, and removes it on
 * destruction. Writing alone changes nothing in the string manager, which needs a reload to see
 * the file.
 */
#include "support/SocialTexts.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "sdk/screens/TESSEL_StringManager.h"

#include <filesystem>

namespace testsupport {

SocialTexts::SocialTexts(std::string const& bundleFolder, Entries own)
    : m_file((std::filesystem::path(bundleFolder) / "English Text.plist").string()) {
    platform::Value texts = platform::Value::dictionary();
    texts.set("TESSEL_CAT_NEWS_STR", "News");
    texts.set("TESSEL_CAT_FRIENDS_STR", "Friends");
    texts.set("TESSEL_CAT_PROFILE_STR", "Profile");
    texts.set("TESSEL_NAV_WELCOME_STR", "Welcome");
    for (Entry const& entry : own)
        texts.set(entry.first, entry.second);
    m_written = platform::writePropertyList(m_file, texts, platform::PropertyListFormat::Xml);
}

// The file goes before the reload, otherwise the string manager would read these texts again.
SocialTexts::~SocialTexts() {
    std::filesystem::remove(m_file);
    reload();
}

void SocialTexts::reload() {
    TESSEL_StringManager::getSharedInstance()->setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
    TESSEL_StringManager::resetLanguage();
}

}  // namespace testsupport
