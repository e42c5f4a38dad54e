// One data call of a batch: the operation that asked for it (whose name is also the key of
// its result in the batch's notification), the batch, the notification to post when the batch
// is complete, and the result once it has arrived. The data manager makes and keeps them.
#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TESSEL_DataCall {
public:
    // function names the operation; notificationName is one of the DM_* names (kept, not
    // copied: they are constants).
    static std::shared_ptr<TESSEL_DataCall> dataCallForFunction(std::string_view function,
                                                                int32_t batchId,
                                                                char const* notificationName);
    TESSEL_DataCall(std::string_view function, int32_t batchId, char const* notificationName);

    int32_t mBatchId() const { return m_batchId; }
    std::string const& mFunctionName() const { return m_functionName; }
    // The operation's handle: its name as the function-name table holds it, null for a name
    // outside the table. Stored only.
    char const* mFunctionHandle() const { return m_functionHandle; }
    char const* mNotificationName() const { return m_notificationName; }
    bool mIsComplete() const { return m_isComplete; }
    // The result; null until one has arrived (and when the result was none).
    platform::Value const& mData() const { return m_data; }

    void setMBatchId(int32_t batchId) { m_batchId = batchId; }
    void setMIsComplete(bool complete) { m_isComplete = complete; }
    void setMData(platform::Value data) { m_data = std::move(data); }

private:
    int32_t m_batchId;
    std::string m_functionName;
    char const* m_functionHandle;
    char const* m_notificationName;
    bool m_isComplete = false;
    platform::Value m_data;
};
