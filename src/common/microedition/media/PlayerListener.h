// Receives a player's named events; listeners compare the names by content.
#pragma once

#include "microedition/Object.h"

namespace midp {

class Player;

class PlayerListener : public virtual Object {
public:
    static char const* const STARTED;         // "started"
    static char const* const STOPPED;         // "stopped"
    static char const* const END_OF_MEDIA;    // "endOfMedia"
    static char const* const VOLUME_CHANGED;  // "volumeChanged"
    static char const* const CLOSED;          // "closed"

    // data is null or a midp::Long of microseconds, held by the sender across the call.
    virtual void playerUpdate(Player const* player, char const* event, Object* data) = 0;
};

}  // namespace midp
