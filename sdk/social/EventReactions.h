// The event handler's reactions, by group of events, and the result shapes they share. Each
// group answers whether it knows the event; QKMTX_EventHandler tries them in turn and then
// closes the request. A reaction always completes its call, with the failure's shape when the
// event carries no usable data, so that every batch posts once.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/core/EventDispatch.h"

#include <string>
#include <vector>

class TESSEL_DataManager;

namespace event_reactions {

// Sign-in and sign-out, the flag answers of friend actions and wall posts.
bool reactToSessionEvent(TESSEL_DataManager& manager, int eventId, int requestId,
                         MTX_Payload const& data);
// Friend lists, invitations, the searches and the imports.
bool reactToFriendsEvent(TESSEL_DataManager& manager, int eventId, int requestId,
                         MTX_Payload const& data);
// News, challenges, banners, owned games, avatars, templates and logo messages.
bool reactToNewsEvent(TESSEL_DataManager& manager, int eventId, int requestId,
                      MTX_Payload const& data);
// The own profile, its settings and their saving, documents and registration messages.
bool reactToProfileEvent(TESSEL_DataManager& manager, int eventId, int requestId,
                         MTX_Payload const& data);

// Result shapes.
inline platform::Value success() {
    return platform::Value("1");
}
inline platform::Value failure() {
    return platform::Value("0");
}
inline platform::Value flag(bool succeeded) {
    return succeeded ? success() : failure();
}
inline platform::Value emptyList() {
    return platform::Value::array();
}
inline platform::Value emptyMap() {
    return platform::Value::dictionary();
}

// Asks for the avatars of the collected player ids, as client 2, its failure being 109;
// nothing when none was collected.
void requestAvatars(TESSEL_DataManager& manager, std::vector<std::string> const& quarryIds);

}  // namespace event_reactions
