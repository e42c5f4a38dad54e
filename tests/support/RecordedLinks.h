// The links the platform's opener is handed while it lives, recorded instead of launched; the
// real opener is back when it goes, however the test ends.
#pragma once

#include "platform/services/Browser.h"

#include <string>
#include <vector>

namespace testsupport {

class RecordedLinks {
public:
    RecordedLinks() {
        platform::setProgramLauncher([this](std::vector<std::string> const& argv) {
            opened.push_back(argv.empty() ? std::string() : argv.back());
            return true;
        });
    }
    ~RecordedLinks() { platform::setProgramLauncher({}); }
    RecordedLinks(RecordedLinks const&) = delete;
    RecordedLinks& operator=(RecordedLinks const&) = delete;

    // Each link in the order it was opened.
    std::vector<std::string> opened;
};

}  // namespace testsupport
