/*
 * Queues account results in one manager shared by the whole process and replays them in the order
 * they were added. An answer about the friend list drains the whole queue, and its outcome alone
 * decides whether each entry goes out under its success or its error event id. The handler must be
 * set before that answer arrives, because a drain without one drops the entries.
 */
#include "sdk/requests/FriendListDependentRequestMgr.h"

#include <memory>

namespace {

std::unique_ptr<FriendListDependentRequestMgr>& shared() {
    static std::unique_ptr<FriendListDependentRequestMgr> manager;
    return manager;
}

}  // namespace

FriendListDependentRequestMgr* FriendListDependentRequestMgr::getInstance() {
    if (!shared())
        shared() = std::make_unique<FriendListDependentRequestMgr>();
    return shared().get();
}

void FriendListDependentRequestMgr::destroyInstance() {
    shared().reset();
}

void FriendListDependentRequestMgr::addDependentRequestWithEventId(
    int successEventId, int errorEventId, int requestId, platform::Value resultDictionary) {
    m_PendingRequests.push_back(
        Entry{successEventId, errorEventId, requestId, std::move(resultDictionary)});
}

void FriendListDependentRequestMgr::friendListUpdated() {
    replay(true);
}

void FriendListDependentRequestMgr::friendListUpdateError() {
    replay(false);
}

void FriendListDependentRequestMgr::replay(bool succeeded) {
    // Taken out first: an entry the handler adds waits for the next answer instead of
    // changing the list being walked.
    std::vector<Entry> const held = std::move(m_PendingRequests);
    m_PendingRequests.clear();
    // The loop below reads only locals, so a handler that installs another handler or destroys the
    // manager does not disturb it.
    EventHandler const handler = m_EventHandler;
    if (!handler)
        return;
    for (Entry const& entry : held)
        handler(succeeded ? entry.successEventId : entry.errorEventId, entry.requestId,
                entry.resultDictionary, false);
}
