/*
 * Reads the client's settings from the system properties, builds the version string from them and
 * supplies the current time. The one state kept here is an atomic pointer to a replacement time
 * source.
 */
#include "generic/PylonConfig.h"

#include "microedition/JString.h"
#include "microedition/System.h"
#include "platform/foundation/Hex.h"

#include <atomic>
#include <chrono>

namespace Pylon {

namespace {

std::string property(char const* key) {
    midp::ReferenceCountedPointer<midp::String> const value =
        midp::System::getProperty(new midp::String(key));
    // A property that isn't set comes back as an empty string, so callers need no null check.
    return value ? value->toUTF8() : std::string();
}

std::atomic<int64_t (*)()> g_timeSource{nullptr};

}  // namespace

std::string getPylonURL() {
    std::string url = property("PylonURL");
    // Takes off one slash at most: "host/" becomes "host", "host//" becomes "host/".
    if (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

std::string getPylonGameName() {
    return property("PylonGameName");
}

std::string getPylonGameNameShort() {
    return property("PylonGameNameShort");
}

std::string getPylonPlatform() {
    return property("PylonPlatform");
}

std::string getPylonVersionString() {
    return getPylonPlatform() + "_" + getPylonGameNameShort() + "_" + property("CFBundleVersion");
}

std::string escape(std::string_view value) {
    return platform::percentEncode(value);
}

int64_t currentTimeSeconds() {
    // The pointer is loaded once into a local, so a concurrent setTimeSource(nullptr) can't null
    // it between the test and the call.
    if (int64_t(*source)() = g_timeSource.load(std::memory_order_acquire))
        return source();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void setTimeSource(int64_t (*seconds)()) {
    g_timeSource.store(seconds, std::memory_order_release);
}

}  // namespace Pylon
