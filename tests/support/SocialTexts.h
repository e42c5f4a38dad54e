// The social UI's English texts in a test's bundle, as the string manager reads them: the
// category bar's and the navigation bar's words and the test's own. They are taken out again,
// and the string manager re-reads the bundle, when the texts go.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

namespace testsupport {

class SocialTexts {
public:
    using Entry = std::pair<char const*, std::string>;
    using Entries = std::initializer_list<Entry>;

    // Written now; the string manager reads them at the next reload (once the SDK started).
    explicit SocialTexts(std::string const& bundleFolder, Entries own = {});
    ~SocialTexts();
    SocialTexts(SocialTexts const&) = delete;
    SocialTexts& operator=(SocialTexts const&) = delete;

    bool written() const { return m_written; }
    // The string manager forgets its table and reads the bundle's texts again.
    static void reload();

private:
    std::string m_file;
    bool m_written = false;
};

}  // namespace testsupport
