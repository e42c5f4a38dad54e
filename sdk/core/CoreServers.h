// Where the SDK's servers live: the hosts of each server environment in this deployment (the
// one place to change them), the built-in base addresses the start-up picks from the
// environment, the rule every base address must pass, and the re-pointing of waiting requests
// once the director hands out the real addresses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The server environment of the bundle's "ServerEnvironment" ("live" without one), without
// its "-custom" ending; the custom flag says whether it had one.
extern std::string serverEnvironment;
extern bool bCustomServerEnvironment;

// The director's and the asset server's base address of one environment.
struct EnvironmentHosts {
    std::string director;
    std::string asset;
    // The attribution service's general and notification-launch hosts and the ad network's
    // conversion host; each ends with "/".
    std::string attribution;
    std::string attributionNotification;
    std::string conversion;
};

// The deployment's hosts. "dev" and "test" share one set, "int" has its own, "stage" its
// own, and "live" serves every other environment name. Here "dev", "test" and "int" are the
// local fakes on 127.0.0.1 (the development director on port 8079, the integration one on
// 8081); "stage" and "live" name hosts that nothing in this deployment reaches. Tests point
// them at their fakes.
EnvironmentHosts& deploymentHosts(std::string_view environment);
// Puts the deployment's own hosts back.
void resetDeploymentHosts();

// What requests queued before the director's reply carry for every server but the director.
inline constexpr char kUnspecifiedServer[] = "http://<not-specified>";

// The built-in base of a server kind ("m2u", "user", "product", "drm", "tracking", "director",
// "pylon", "cipgl", "akamai") in an environment; a built-in base that fails
// isAcceptableServerBase is refused (logged) and the unspecified one stands instead.
std::string GetDefaultServerAddress(std::string_view environment, std::string_view kind);

// Server addresses go out over https; plain http is only for the loopback host.
bool isAcceptableServerBase(std::string_view url);

// A base address the bundle's Info.plist sets under the key, without trailing "/"; none when
// the key is missing or the transport would refuse the address (not https, nor http to this
// machine), which is logged.
std::optional<std::string> BundleServerBase(std::string_view key);

// The current base of a server kind; null for an unknown kind.
std::string* serverBaseOf(std::string_view kind);
// The path marker of a kind's URLs ("/m2u/", …); empty for "akamai".
std::string_view serverMarkerOf(std::string_view kind);

// Every built-in base of the environment becomes the current one.
void SetDefaultServerAddresses(std::string_view environment);
// Re-points waiting requests from the built-in bases to the current ones.
void UpdateServerURLsInPendingRequests();

std::string MTX_GetUserServerAddress();
std::string GetPylonServerUrl();
