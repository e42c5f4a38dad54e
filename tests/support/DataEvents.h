// Client 2's events as the SDK delivers them: well-formed payloads of the main success events,
// built the way the SDK's chains and reply readers build them, and one run of the data
// manager's event handler over any event and payload with a one-call batch waiting for every
// function, each under a notification name of its own. Shared by the seeded fuzz test, the
// libFuzzer entry and the benchmarks; no started SDK is needed (its requests then get no id).
#pragma once

#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testsupport {

// The backend id of the player the payloads belong to.
inline constexpr char kDataEventsOwnMeridianId[] = "50001";

// Event 103: the friends ("Friend 0001" …), each with an avatar record and its app-user flag
// known (every third one has not installed the game).
platform::Value friendListPayload(size_t friends);
// Event 42: feed items whose owners are the friends, one category label each in turn.
platform::Value newsFeedPayload(size_t items);
// Event 229: two players found by e-mail ("ana@example.com" a friend, "bo@example.com" not).
platform::Value emailSearchPayload();
// Event 175: the player's own games and one friend's, the player's entry first.
platform::Value ownedGamesPayload();
// Event 241: the player's record with its profile.
platform::Value profilePayload();

struct DataEvent {
    int eventId = 0;
    platform::Value payload;
};
// The five above under their events.
std::vector<DataEvent> dataEventSeeds();

// What a run may set up before the event.
enum DataEventSetUp : uint8_t {
    OWN_PROFILE = 1,      // mMyProfile is the player's
    CONTACTS_LIST = 2,    // the address book's two contacts wait for the e-mail search
    BADGES_ONLY = 4,      // the challenges were asked for their badges only
    DELETING_FRIEND = 8,  // a friend deletion is running
};

// Fuzz bytes of a run: the event id and the failure event registered for the request (two
// bytes each, little-endian, both below 300), the set-up flags, then the payload as a binary
// property list (none for no payload).
std::vector<uint8_t> dataEventBytes(int eventId, int failureEvent, uint8_t setUp,
                                    platform::Value const& payload);

struct DataEventRun {
    size_t posts = 0;
    // The notification names posted more than once.
    std::vector<std::string> postedAgain;
};

// A fresh data manager with every function waiting, then the handler over the event the bytes
// describe; the payload is the bytes as a property list (binary or XML), else as JSON, else
// the text, and none without bytes. Too short an input runs nothing. For a process without a
// started SDK: the run ends by releasing the SDK's globals, whatever the reactions started.
DataEventRun runDataEvent(std::span<uint8_t const> bytes);

}  // namespace testsupport
