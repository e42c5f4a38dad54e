// Holds account results that need a fresh friend list (their friend flags come from it) until
// the friend-id list has been fetched, then replays each through the event handler: the
// success event after a fetch, the error event with the held result after a failed one.
// Main thread only.
#pragma once

#include "platform/foundation/Value.h"

#include <vector>

class FriendListDependentRequestMgr {
public:
    // The account module's event callback.
    using EventHandler = void (*)(int eventId, int requestId, platform::Value const& result,
                                  bool delayed);

    // Made on first use.
    static FriendListDependentRequestMgr* getInstance();
    static void destroyInstance();

    void setEventHandler(EventHandler handler) { m_EventHandler = handler; }
    void addDependentRequestWithEventId(int successEventId, int errorEventId, int requestId,
                                        platform::Value resultDictionary);
    void friendListUpdated();
    void friendListUpdateError();

    size_t pendingCount() const { return m_PendingRequests.size(); }

private:
    struct Entry {
        int successEventId;
        int errorEventId;
        int requestId;
        platform::Value resultDictionary;
    };

    // Replays every entry held so far with the chosen event and forgets them.
    void replay(bool succeeded);

    std::vector<Entry> m_PendingRequests;
    EventHandler m_EventHandler = nullptr;
};
