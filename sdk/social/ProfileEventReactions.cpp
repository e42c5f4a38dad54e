#include "sdk/social/EventReactions.h"

#include "sdk/social/TESSEL_DataManager.h"

namespace event_reactions {

bool reactToProfileEvent(TESSEL_DataManager& manager, int eventId, int requestId,
                         MTX_Payload const& data) {
    (void)manager;
    (void)eventId;
    (void)requestId;
    (void)data;
    return false;
}

}  // namespace event_reactions
