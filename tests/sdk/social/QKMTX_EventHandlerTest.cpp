// Client 2's event handler: the steps that close every event, known or not. The reactions of
// each group of events are tested beside their group.
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/ErrorMessageLog.h"
#include "sdk/social/QKMTX_EventHandler.h"
#include "support/DataManagerStage.h"

#include <gtest/gtest.h>

namespace {

using platform::Value;
using testsupport::DataManagerStage;

TEST(EventHandlerClosing, AnyEventEndsItsRequestAndHandsOnTheServersMessageForIt) {
    DataManagerStage stage;
    stage.manager().notifyCustomServerErrorMessage();
    stage.observe(DM_CUSTOM_SERVER_ERROR_MSG);
    stage.manager().registerRequestWithErrorCallback(41, MTXEvent::GenericFailure);
    ErrorMessageLog::getInstance()->logMessage("Your account is locked.", 41);
    ErrorMessageLog::getInstance()->logMessage("For another request.", 42);

    // An event no reaction knows still closes the request and passes the message on, once.
    QKMTX_EventHandler(MTXEvent::GameInfoReady, 41, Value());
    EXPECT_TRUE(stage.manager().mPendingRequests.empty());
    EXPECT_FALSE(stage.manager().requestIdCallbacks->contains("41"));
    Value const shown = stage.onlyPost(DM_CUSTOM_SERVER_ERROR_MSG);
    Value const* result = shown.find("notifyCustomServerErrorMessage");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*result->find("userMessage"), Value("Your account is locked."));
    EXPECT_EQ(*result->find("requestId"), Value(41));
    EXPECT_FALSE(ErrorMessageLog::getInstance()->getMessage(41));

    QKMTX_EventHandler(MTXEvent::GameInfoReady, 41, Value());
    EXPECT_EQ(stage.posts.size(), 1u);
    EXPECT_TRUE(ErrorMessageLog::getInstance()->getMessage(42));
    ErrorMessageLog::getInstance()->removeMessage(42);
}

}  // namespace
