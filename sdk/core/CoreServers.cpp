/*
 * Holds the base address of each server kind and answers questions about it. One table ties a
 * kind's name to its path marker and its member of ServerBases, and the lookups, the defaults and
 * the re-pointing all go through it. SetDefaultServerAddresses first fills the current bases; only
 * the director and the asset server have a built-in one, the others get kUnspecifiedServer. Once
 * real bases are in place, UpdateServerURLsInPendingRequests moves waiting requests over. It works
 * out the old bases afresh from serverEnvironment, so that must still name the environment the
 * defaults were set for.
 */
#include "sdk/core/CoreServers.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/net/HttpExchange.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreNetwork.h"

#include <algorithm>
#include <cctype>

std::string serverEnvironment = "live";
bool bCustomServerEnvironment = false;

namespace {

// The deployment: the development director (and its assets) on 8079 and the integration one
// on 8081 of this machine, where skyvault-peers serves, with its attribution service on 8077;
// staging and live are not reachable from here.
EnvironmentHosts const DEV_HOSTS{
    "http://127.0.0.1:8079", "http://127.0.0.1:8079/vendasset/gameasset/", "http://127.0.0.1:8077/",
    "http://127.0.0.1:8077/notify/", "http://127.0.0.1:8077/"};
EnvironmentHosts const INT_HOSTS{
    "http://127.0.0.1:8081", "http://127.0.0.1:8081/vendasset/gameasset/", "http://127.0.0.1:8077/",
    "http://127.0.0.1:8077/notify/", "http://127.0.0.1:8077/"};
EnvironmentHosts const STAGE_HOSTS{"https://director.stage.skyvault.invalid",
                                   "https://assets.stage.skyvault.invalid/vendasset/gameasset/",
                                   "https://attribution.stage.skyvault.invalid/",
                                   "https://attribution.stage.skyvault.invalid/notify/",
                                   "https://conversion.stage.skyvault.invalid/"};
EnvironmentHosts const LIVE_HOSTS{
    "https://director.skyvault.invalid", "https://assets.skyvault.invalid/vendasset/gameasset/",
    "https://attribution.skyvault.invalid/", "https://attribution.skyvault.invalid/notify/",
    "https://conversion.skyvault.invalid/"};

// A changeable copy of the constants above; the member initialisers make a fresh Deployment equal
// to the built-in hosts, which the reset relies on.
struct Deployment {
    EnvironmentHosts dev = DEV_HOSTS;
    EnvironmentHosts integration = INT_HOSTS;
    EnvironmentHosts stage = STAGE_HOSTS;
    EnvironmentHosts live = LIVE_HOSTS;
};

Deployment& deployment() {
    static Deployment hosts;
    return hosts;
}

// The member pointer lets one row reach its base in whatever ServerBases object is current, for
// reading and for writing.
struct ServerKind {
    char const* name;
    char const* marker;
    std::string ServerBases::*base;
};
// In the order waiting requests are re-pointed; the leaderboard service comes after the
// director, and the asset server is never re-pointed.
constexpr ServerKind KINDS[] = {
    {"m2u", "/m2u/", &ServerBases::m2u},
    {"user", "/user/", &ServerBases::user},
    {"product", "/product/", &ServerBases::product},
    {"drm", "/drm/", &ServerBases::drm},
    {"tracking", "/tracking/", &ServerBases::tracking},
    {"director", "/director/", &ServerBases::director},
    {"pylon", "/py/", &ServerBases::leaderboard},
    {"cipgl", "/cipgl/", &ServerBases::cipgl},
    {"akamai", "", &ServerBases::asset},
};

// The match is exact and case-sensitive. The result points into the static table, so it stays
// valid.
ServerKind const* kindOf(std::string_view name) {
    for (ServerKind const& kind : KINDS) {
        if (name == kind.name)
            return &kind;
    }
    return nullptr;
}

// The lambda takes unsigned char because std::tolower is undefined for negative char values, which
// bytes above 127 can be.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

// The reference leads into the shared copy, so a change through it lasts until the reset, and one
// made for "dev" also shows for "test".
EnvironmentHosts& deploymentHosts(std::string_view environment) {
    Deployment& hosts = deployment();
    if (environment == "dev" || environment == "test")
        return hosts.dev;
    if (environment == "int")
        return hosts.integration;
    if (environment == "stage")
        return hosts.stage;
    return hosts.live;
}

// Assigns over the same object, so references handed out earlier stay valid and see the restored
// hosts.
void resetDeploymentHosts() {
    deployment() = Deployment{};
}

bool isAcceptableServerBase(std::string_view url) {
    // The views below point into this lower-case copy, so it has to live until the return.
    std::string const text = lower(url);
    bool secure = false;
    std::string_view rest;
    if (text.rfind("https://", 0) == 0) {
        secure = true;
        rest = std::string_view(text).substr(8);
    } else if (text.rfind("http://", 0) == 0) {
        rest = std::string_view(text).substr(7);
    } else {
        return false;
    }
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    // A user part could make the host say something else than it looks.
    if (host.empty() || host.find('@') != std::string_view::npos ||
        host.find_first_of(" \t\r\n\\") != std::string_view::npos)
        return false;
    // An IPv6 literal has colons of its own, so its port is sought only after the bracket:
    // "[::1]:8081" gives "[::1]", while "[::1]x" is refused.
    if (host.front() == '[') {
        size_t const close = host.find(']');
        if (close == std::string_view::npos)
            return false;
        std::string_view const after = host.substr(close + 1);
        if (!after.empty() && after.front() != ':')
            return false;
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty())
        return false;
    return secure || host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

std::string GetDefaultServerAddress(std::string_view environment, std::string_view kind) {
    std::string base;
    if (kind == "director")
        base = deploymentHosts(environment).director;
    else if (kind == "akamai")
        base = deploymentHosts(environment).asset;
    else
        return kUnspecifiedServer;
    // Checked at each call, because the hosts can be changed through deploymentHosts.
    if (!isAcceptableServerBase(base)) {
        sdk::PRINT_WARNING(
            "The %.*s base of this deployment is neither https nor loopback: "
            "refused",
            static_cast<int>(kind.size()), kind.data());
        return kUnspecifiedServer;
    }
    return base;
}

// The pointer leads to the live base, so writing through it changes what later readers get.
std::string* serverBaseOf(std::string_view kind) {
    ServerKind const* found = kindOf(kind);
    return found ? &(currentServerBases().*(found->base)) : nullptr;
}

// An unknown kind also gives the empty text, so the result does not tell it from "akamai".
std::string_view serverMarkerOf(std::string_view kind) {
    ServerKind const* found = kindOf(kind);
    return found ? found->marker : "";
}

// Overwrites every base in the table, including any that were set since the last call.
void SetDefaultServerAddresses(std::string_view environment) {
    for (ServerKind const& kind : KINDS) {
        currentServerBases().*(kind.base) = GetDefaultServerAddress(environment, kind.name);
    }
}

void UpdateServerURLsInPendingRequests() {
    if (!mtxController)
        return;
    for (ServerKind const& kind : KINDS) {
        if (*kind.marker == '\0')
            continue;
        // All kinds but the director share kUnspecifiedServer as their old base here, so the
        // marker is what tells their requests apart.
        mtxController->replaceServerURLInPendingRequests(
            GetDefaultServerAddress(serverEnvironment, kind.name),
            currentServerBases().*(kind.base), kind.marker);
    }
}

std::string MTX_GetUserServerAddress() {
    return currentServerBases().user;
}

std::string GetPylonServerUrl() {
    return currentServerBases().leaderboard;
}

std::optional<std::string> BundleServerBase(std::string_view key) {
    std::optional<platform::Value> const configured = platform::bundleInfoValue(key);
    if (!configured || !configured->asString())
        return std::nullopt;
    std::string base = *configured->asString();
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    if (platform::isExchangeUrl(base))
        return base;
    // The format needs a terminated string, which a string_view does not promise.
    std::string const name(key);
    sdk::PRINT_WARNING("%s is not https (or http to this machine): not used", name.c_str());
    return std::nullopt;
}
