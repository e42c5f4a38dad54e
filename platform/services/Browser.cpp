/*
 * Checks a URL and passes it as one argument to xdg-open, or to the installed launcher. openUrl
 * validates first, so a launcher sees accepted URLs only. The mutex guards the launcher slot alone
 * and is not held during the launch.
 */
#include "platform/services/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>

extern char** environ;

namespace platform {

namespace {

constexpr size_t kMaxUrlLength = 8192;

std::mutex g_launcherMutex;
ProgramLauncher g_launcher;

// Only text is folded, so prefix must be given in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

bool spawnDetached(std::vector<std::string> const& argv) {
    if (argv.empty())
        return false;
    std::vector<char*> arguments;
    for (std::string const& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    // The argument list must end in a null pointer; the others borrow from argv, which outlives
    // the spawn call.
    arguments.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0) {
        return false;
    }
    // Reaped on the side so the opener never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace

bool isBrowsableUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength)
        return false;
    for (char c : url) {
        auto const byte = static_cast<unsigned char>(c);
        // Compared as unsigned, so UTF-8 bytes from 0x80 up pass instead of looking negative.
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    std::string_view rest;
    if (startsWithIgnoringCase(url, "http://")) {
        rest = url.substr(7);
    } else if (startsWithIgnoringCase(url, "https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
}

bool openUrl(std::string const& url) {
    if (!isBrowsableUrl(url))
        return false;
    ProgramLauncher launcher;
    {
        // Copied under the lock and called outside it, so a launcher may itself call
        // setProgramLauncher without deadlock.
        std::lock_guard<std::mutex> lock(g_launcherMutex);
        launcher = g_launcher;
    }
    std::vector<std::string> const argv{"xdg-open", url};
    return launcher ? launcher(argv) : spawnDetached(argv);
}

void setProgramLauncher(ProgramLauncher launcher) {
    std::lock_guard<std::mutex> lock(g_launcherMutex);
    g_launcher = std::move(launcher);
}

}  // namespace platform
