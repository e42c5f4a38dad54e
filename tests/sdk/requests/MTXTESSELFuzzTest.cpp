// Seeded results of the wrong kinds through the account module's event callback: every event
// of its table, with values of every kind where it reads lists, dictionaries, ids and codes.
// Bounded in count and time, so the sanitizers see any misuse in every test pass.
#include "sdk/core/CoreEventIds.h"
#include "sdk/requests/FriendListDependentRequestMgr.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/FuzzRuns.h"
#include "support/SocialSdk.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using platform::Value;

// One value of each kind, and lists and dictionaries holding them.
std::vector<Value> oddValues() {
    // Fifteen base values. The empty list and the empty dictionary are among them, so the
    // combinations below nest empty containers too.
    std::vector<Value> values = {Value(),
                                 Value(true),
                                 Value(0),
                                 Value(int64_t{-21003}),
                                 Value(int64_t{INT64_MIN}),
                                 Value(1e300),
                                 Value(-0.5),
                                 Value(""),
                                 Value("7"),
                                 Value("-9999 trailing"),
                                 Value("99999999999999999999999"),
                                 Value(Value::Bytes{0, 1, 2}),
                                 Value(Value::Date{1.5}),
                                 Value::array(),
                                 Value::dictionary()};
    // Taken before the loop because the loop appends to the same vector. With values.size() as the
    // bound it would never end.
    size_t const scalars = values.size();
    for (size_t i = 0; i < scalars; ++i) {
        // Pairs each base value with the one three places on, wrapping at the end: index 0 pairs
        // null with -21003, index 13 pairs the empty list with true.
        values.push_back(Value(Value::Array{values[i], values[(i + 3) % scalars]}));
        Value entry = Value::dictionary();
        // The key's length shifts the index, so one entry mixes kinds: at i = 0 "userId" (6
        // letters) gets -0.5 and "quarryId" (8) gets "7". Over the 15 rounds every key meets every
        // base value once.
        for (char const* key : {"userId", "quarryId", "email", "emailAddress", "facebookId",
                                "tesselUsername", "username", "displayName"})
            entry.set(key, values[(i + std::string(key).size()) % scalars]);
        values.push_back(Value(Value::Array{entry}));
        // The bare entry follows the same entry wrapped in a list, so readers that expect a list
        // of users and readers that expect a single user both get a plausible shape with wrong
        // contents.
        values.push_back(entry);
    }
    // 60 values: the 15 base ones and three more for each of them.
    return values;
}

// There are no checks inside the loop: a crash or a sanitizer report fails the test by itself.
// Only the count of held results is compared, at the end.
TEST(MTXTESSELFuzz, ResultsOfTheWrongKindsNeitherCrashNorStayHeld) {
    // FriendIdList and FriendIdListFailed are in the draw too, so results held by one run can be
    // replayed or failed by a later one, with odd values on both sides.
    int const events[] = {
        MTXEvent::ModuleRequestFailed,
        MTXEvent::AccountSignInDone,
        MTXEvent::AccountOnlySignInDone,
        MTXEvent::UserRecordsDone,
        MTXEvent::UserRecordsFailed,
        MTXEvent::AccountModuleState9Done,
        MTXEvent::AccountModuleState9Failed,
        MTXEvent::RegisteredUsersByEmailDone,
        MTXEvent::RegisteredUsersByEmailFailed,
        MTXEvent::AccountModuleState43Done,
        MTXEvent::AccountModuleState43Failed,
        MTXEvent::AccountModuleState33Done,
        MTXEvent::AccountModuleState33Failed,
        MTXEvent::SentInvitationsReady,
        MTXEvent::SentInvitationsFailed,
        MTXEvent::ReceivedInvitationsReady,
        MTXEvent::ReceivedInvitationsFailed,
        MTXEvent::InviteAccepted,
        MTXEvent::InviteAcceptFailed,
        MTXEvent::InviteDeclined,
        MTXEvent::InviteDeclineFailed,
        MTXEvent::UserBlocked,
        MTXEvent::RegistrationDone,
        MTXEvent::RegistrationFailed,
        MTXEvent::AccountModuleState18Done,
        MTXEvent::FriendIdList,
        MTXEvent::FriendIdListFailed,
        MTXEvent::UserReported,
    };
    // Names the top-level fields of a result. The values drawn for them are unrelated to the name,
    // so "resultCode" can be a list and "users" a date.
    char const* const keys[] = {"user",
                                "userInfo",
                                "registeredUsersData",
                                "bulkEmailSearchResults",
                                "bulkPersonas",
                                "invitations",
                                "users",
                                "resultCode",
                                "error",
                                "message",
                                "errorCode"};
    std::vector<Value> const values = oddValues();
    testsupport::SocialSdk sdk;
    MTXTESSEL_Start();
    // The fixed seed makes a failing sequence repeatable with the same build.
    std::mt19937 random(20261216);
    auto const inTime = testsupport::deadlineIn(3);
    // Whichever comes first ends the loop, the 600 runs or the deadline. The check after it must
    // therefore hold after any number of runs.
    for (int run = 0; run < 600 && inTime(); ++run) {
        // The sign-in flag and the token are drawn separately, so the half-signed-in states, a
        // flag without a token and a token without the flag, come up as well.
        g_LoggedIn = random() % 2 == 0;
        if (random() % 2 == 0)
            MTXTESSEL_SetAuthTokenString(std::string("t"));
        else
            g_AuthToken.reset();
        // Makes the friend list stale again after a run has filled it. Otherwise one good
        // FriendIdList answer would end the holding of results for the rest of the loop.
        if (random() % 3 == 0)
            tesselData().clearCachedAllFriendsIds();
        Value result;
        // One run in three passes a bare value, which may not be a dictionary at all. The others
        // pass a dictionary with one to four random fields.
        switch (random() % 3) {
            case 0:
                result = values[random() % values.size()];
                break;
            default:
                result = Value::dictionary();
                // The count is drawn once, in the loop's initialiser. Drawn in the condition it
                // would change on every pass.
                for (int field = 0, count = 1 + random() % 4; field < count; ++field)
                    result.set(keys[random() % std::size(keys)], values[random() % values.size()]);
                break;
        }
        // Ids from 0 to 9999 can repeat, so two results may share a request id. One call in five
        // asks for delayed delivery.
        MTXTESSEL_HandleEvent(events[random() % std::size(events)],
                              static_cast<int>(random() % 10000), result, random() % 5 == 0);
        // The loop is pumped only on runs 0, 50, 100 and so on, so delayed events and started
        // fetches pile up in between and are worked off together.
        if (run % 50 == 0)
            sdk.loop.runPending();
    }
    // A failed friend-id answer releases whatever is still held.
    MTXTESSEL_HandleEvent(MTXEvent::FriendIdListFailed, 1, Value(), false);
    // Holds for every kind of result that was kept waiting, including those whose contents could
    // not be read as users.
    EXPECT_EQ(FriendListDependentRequestMgr::getInstance()->pendingCount(), 0u);
}

}  // namespace
