// The SDK's start on first use and its process-wide settings: the start-up check that every
// public call runs first (it makes the controller and the user record, reads the bundle's
// settings and queues the first director request; the second check starts the tick), the
// debug switch, the cache time, the time of the last director reply, and the registry of
// plug-in server modules with their module requests (type 72). Main thread only.
#pragma once

#include "platform/app/Clock.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A plug-in server module: builds the description of its requests and takes their replies.
class MTX_Module {
public:
    virtual ~MTX_Module() = default;
    // The request description: "requestType", "apiCall", "apiVersion", "server", "params",
    // "initParams", "postdict", "requestHeaders".
    virtual platform::Value PrepareRequest(int moduleState, platform::Value const& params) = 0;
    virtual void OnNetworkDone(int requestId, int moduleState, platform::Value const& reply) = 0;
    virtual void OnNetworkError(int requestId, int moduleState, platform::Value const* reply) = 0;
    // Given at registration: the module's place in the list with the bit 0x10000.
    int m_iModuleId = 0;
};

inline constexpr int kModuleIdFlag = 0x10000;
inline constexpr int kDirectorRefreshSeconds = 300;

// How long cached banners, tickers and store lists stay fresh, in seconds.
extern int mCacheTime;
// When the last successful director reply arrived, on the run loop's clock.
extern std::optional<platform::TimePoint> gGetDirectionUpdateTime;
// The registered modules, not owned.
extern std::vector<MTX_Module*> m_ModulesArray;

// The start-up check. Stops the program only for a bundle version not made of three
// dot-separated decimal parts, a build error of the embedding application.
void CheckMTXController();
// A request id of a started SDK; -1 when it cannot start.
int TakeRequestId();
// Makes an empty user record when there is none.
void CheckMTXUserInfo();
// Sets the social session record up once: the bundle version, the device model in lower case
// with blanks as "_", and the social network's application id when the user record has one
// and a leaderboard game code.
void CheckSocialInfo();
// "#.#.#": three non-empty parts of decimal digits.
bool isBundleVersionWellFormed(std::string const& version);
bool TimeSinceLastGetDirectionExceeded();
// The MD5 digest of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
std::string ReturnMD5Hash(std::string_view text);

void MTX_AddModule(MTX_Module* module);
// Takes the module out of the list before its owner frees it: its id then names no module, and
// a module made later at the same address gets an id of its own.
void MTX_RemoveModule(MTX_Module* module);
int MTX_AddModuleState(int moduleId, int moduleState, platform::Value paramDict, int requestId);
// The module a module id names; null when the id was not given out.
MTX_Module* moduleOfId(int moduleId);

// Releases what the start-up made (controller, user record, settings, modules).
void ReleaseMTXGlobals();
