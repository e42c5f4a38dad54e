#include "qk_sdk/ads/GetInstallDate.h"

#include "microedition/System.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/WholeFile.h"
#include "sdk/core/CoreMain.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

constexpr char INSTALL_FILE[] = "installTimestamp.txt";

std::optional<double> creationTime(std::string const& path) {
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME))
        return std::nullopt;
    return static_cast<double>(info.stx_btime.tv_sec);
}

// The whole seconds the first launch wrote; nothing unless the file holds just a number.
std::optional<double> writtenTime(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf()))
        return std::nullopt;
    std::string const contents = text.str();
    char* end = nullptr;
    errno = 0;
    double const seconds = std::strtod(contents.c_str(), &end);
    if (contents.empty() || errno != 0 || *end != '\0' || !(seconds >= 0))
        return std::nullopt;
    return seconds;
}

}  // namespace

GetInstallDate* GetInstallDate::getInstance() {
    static GetInstallDate instance(
        readOrWrite(platform::folders().documents,
                    static_cast<double>(midp::System::currentTimeMillis() / 1000)));
    return &instance;
}

double GetInstallDate::readOrWrite(std::string const& documentsFolder, double nowSeconds) {
    if (documentsFolder.empty())
        return 0;
    std::string const path = platform::joinPath(documentsFolder, INSTALL_FILE);
    if (!platform::fileExists(path)) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", nowSeconds);
        // Written whole, so a launch that ends midway leaves no half-written date for the next.
        if (!platform::writeFileAtomically(path, text))
            return 0;
    }
    // Many Linux file systems record no creation time: the written time stands in for it.
    if (std::optional<double> const created = creationTime(path))
        return *created;
    return writtenTime(path).value_or(0);
}

std::string adTargetingText() {
    char text[64];
    std::snprintf(text, sizeof text, "date=%f", GetInstallDate::getInstance()->installDate());
    return text;
}

bool isInternetConnectionAvailable() {
    return MTX_GetNetworkConnectionType() != "N";
}
