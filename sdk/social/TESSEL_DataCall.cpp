/*
 * Builds the record of one queued call, taking its handle from the data manager's function-name
 * table and turning a null notification name into an empty string so that it can be printed and
 * compared.
 */
#include "sdk/social/TESSEL_DataCall.h"

#include "sdk/social/TESSEL_DataManager.h"

std::shared_ptr<TESSEL_DataCall> TESSEL_DataCall::dataCallForFunction(
    std::string_view function, int32_t batchId, char const* notificationName) {
    return std::make_shared<TESSEL_DataCall>(function, batchId, notificationName);
}

TESSEL_DataCall::TESSEL_DataCall(std::string_view function, int32_t batchId,
                                 char const* notificationName)
    : m_batchId(batchId),
      m_functionName(function),
      m_functionHandle(TESSEL_DataManager::functionHandleOf(function)),
      m_notificationName(notificationName ? notificationName : "") {}
