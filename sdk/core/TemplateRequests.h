// The request types that carry a prepared JSON body to the message server: a templated post on
// a friend's wall (68), a templated push notification to another player (75) and a message
// made from a template (76), with their replies. The bodies are kept per request id (the
// social session's prepared post data), so a director request built first under the same id
// cannot take one away. The request-type table hands these types here. Main thread only.
// Kept as the service has it: the wall post publishes the server's text through the session
// record's social-network agent, without a dialog when the publish permission is held and the
// dialog is not wanted; a post with no agent to make it fails at once (event 144).
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/core/CoreRequestTable.h"

#include <optional>
#include <string>

namespace sdk {

// The player wants the network's dialog for posts on the own wall; nothing in the SDK sets it,
// so such posts go without a dialog whenever the publish permission is held.
extern bool showDialog;

// {"clientApiVersion", "hwId", "sellId", "templateTypeCode", "language", "overrideValues"} as
// JSON text; the override values as [{"name", "value"}, …], left out when there are none and
// listWhenEmpty is false.
std::string TemplateDocument(std::optional<std::string> const& templateTypeCode,
                             platform::Value const& overrideValues, bool listWhenEmpty);
void SetTemplatePostData(int requestId, std::string body);
// Queues the record of one of these types under the id; false for any other type.
bool PrepareTemplateRequest(int type, int requestId);
// Handles the reply of one of these types (the wall post's as its raw text); false for any
// other type.
bool HandleTemplateReply(int type, std::optional<std::string> const& text, int requestId);
// Forgets the kept bodies and the pending wall posts (the SDK's globals are released).
void ReleaseTemplateRequests();

}  // namespace sdk

// Posts the message of the template, filled with the values, on the friend's wall (none: the
// own wall): event 144 with the server's result code when it made no message.
int PublishStreamPostFriend(std::optional<std::string> const& friendId,
                            std::optional<std::string> const& templateTypeCode,
                            platform::Value const& overrideValues);
int SBPublishStreamPostFriend(std::optional<std::string> const& friendId,
                              std::optional<std::string> const& templateTypeCode,
                              platform::Value const& overrideValues, int clientId);
