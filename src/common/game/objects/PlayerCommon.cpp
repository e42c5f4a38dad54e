/*
 * Draws random sound events from the scene's pools and plays them at full volume. A missing host,
 * sequencer or sound manager makes a call silent instead of failing.
 */
#include "game/objects/PlayerCommon.h"

#include "generic/SoundManager.h"
#include "support/SoundEventPoolManager.h"
#include "support/SoundSequencer.h"

namespace playercommon {

int randomPoolEvent(GameObject const* object, int pool, int variant) {
    LevelHost* host = object->host();
    // An object may have no host, and a host no sequencer; both end as -1.
    SoundSequencer* sequencer = host ? host->getSoundSequencer() : nullptr;
    return sequencer ? sequencer->getSoundPoolManager().getRandomSoundEventID(pool, variant, -1)
                     : -1;
}

void playPoolEvent(GameObject const* object, int pool, int variant) {
    int const event = randomPoolEvent(object, pool, variant);
    SoundManager* sm = object->services().sounds;
    // Id 0 is a playable event; negative ids mean that nothing was drawn.
    if (event >= 0 && sm)
        sm->playEvent(event, 1.0f);
}

void playPoolEventAt(GameObject const* object, int pool, int variant, MathVector const& p) {
    int const event = randomPoolEvent(object, pool, variant);
    SoundManager* sm = object->services().sounds;
    if (event >= 0 && sm)
        sm->playEventAt(event, p.x, p.y, p.z, 1.0f);
}

void ensureEventLoaded(SoundManager* sounds, int event) {
    if (sounds && !sounds->isEventLoaded(event))
        sounds->loadEvent(event);
}

}  // namespace playercommon
