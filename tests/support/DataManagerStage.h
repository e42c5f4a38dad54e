// A fresh data manager and SDK event dispatch tables for one test, with every post of the
// observed notification names recorded: the stage for driving client 2's event handler as the
// SDK core calls it.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct DataManagerPost {
    std::string name;
    platform::Value userInfo;
};

class DataManagerStage {
public:
    DataManagerStage();
    ~DataManagerStage();
    DataManagerStage(DataManagerStage const&) = delete;
    DataManagerStage& operator=(DataManagerStage const&) = delete;

    TESSEL_DataManager& manager() { return TESSEL_DataManager::getSharedInstance(); }

    void observe(std::string const& notificationName);

    // Queues a batch of the functions under the type's notification, which is observed; the
    // batch id.
    int32_t waitFor(std::initializer_list<std::string_view> functions, int32_t notificationType);

    // The function names of the waiting calls, in order.
    std::vector<std::string> functionNames();

    // The user info of the one post so far of the name; fails the test when there was not
    // exactly one.
    platform::Value onlyPost(std::string_view notificationName) const;

    std::vector<DataManagerPost> posts;
};

}  // namespace testsupport
