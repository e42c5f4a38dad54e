/*
 * Defines the text of the player event names; the pointers are const and cannot be redirected at
 * run time.
 */
#include "microedition/media/PlayerListener.h"

namespace midp {

char const* const PlayerListener::STARTED = "started";
char const* const PlayerListener::STOPPED = "stopped";
char const* const PlayerListener::END_OF_MEDIA = "endOfMedia";
char const* const PlayerListener::VOLUME_CHANGED = "volumeChanged";
char const* const PlayerListener::CLOSED = "closed";

}  // namespace midp
