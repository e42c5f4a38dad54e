/*
 * Gives a test a new data manager and records the notifications it observes. Waiting for functions
 * also observes their notification, and the recorded posts are then read back by name. The shared
 * manager and dispatch tables are reset at both ends.
 */
#include "support/DataManagerStage.h"

#include "platform/app/NotificationCenter.h"
#include "sdk/core/EventDispatch.h"

#include <gtest/gtest.h>

namespace testsupport {

using platform::NotificationCenter;
using platform::Value;

DataManagerStage::DataManagerStage() {
    ResetEventDispatchTables();
    TESSEL_DataManager::releaseSharedInstance();
}

DataManagerStage::~DataManagerStage() {
    // The observers capture this object, so they are removed before anything else is torn down.
    NotificationCenter::defaultCenter().removeObserver(this);
    TESSEL_DataManager::releaseSharedInstance();
    ResetEventDispatchTables();
}

void DataManagerStage::observe(std::string const& notificationName) {
    NotificationCenter::defaultCenter().addObserver(
        this, notificationName, [this](std::string const& posted, Value const& userInfo) {
            posts.push_back({posted, userInfo});
        });
}

int32_t DataManagerStage::waitFor(std::initializer_list<std::string_view> functions,
                                  int32_t notificationType) {
    // Observed before queueing, so that even a post made during queueBatch is recorded.
    observe(TESSEL_DataManager::getNotificationTypeAsString(notificationType));
    return manager().queueBatch(functions, notificationType);
}

std::vector<std::string> DataManagerStage::functionNames() {
    std::vector<std::string> names;
    for (auto const& call : manager().mCalls())
        names.push_back(call->mFunctionName());
    return names;
}

Value DataManagerStage::onlyPost(std::string_view notificationName) const {
    Value found;
    int count = 0;
    for (DataManagerPost const& post : posts) {
        if (post.name == notificationName) {
            found = post.userInfo;
            ++count;
        }
    }
    // The check does not stop the test: with no match the caller gets a null value, with several
    // the last.
    EXPECT_EQ(count, 1) << "posts of " << notificationName;
    return found;
}

}  // namespace testsupport
