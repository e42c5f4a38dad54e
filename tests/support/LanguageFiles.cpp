/*
 * Writes texts as an XML property list into a bundle folder and has the shared string manager read
 * its texts again.
 */
#include "support/LanguageFiles.h"

#include "content/PlistWriter.h"
#include "sdk/screens/TESSEL_StringManager.h"

#include <fstream>

namespace testsupport {

void writeLanguageFile(std::string const& bundleFolder, std::string_view resource,
                       LanguageTexts const& texts) {
    std::ofstream out(bundleFolder + "/" + std::string(resource) + ".plist", std::ios::binary);
    out << content::xmlPropertyList(texts);
}

void reloadSharedTexts() {
    // Leaving the current language first makes the reset load anew.
    TESSEL_StringManager::getSharedInstance()->setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
    TESSEL_StringManager::resetLanguage();
}

}  // namespace testsupport
