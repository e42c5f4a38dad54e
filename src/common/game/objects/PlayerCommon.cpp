#include "game/objects/PlayerCommon.h"

#include "generic/SoundManager.h"
#include "support/SoundEventPoolManager.h"
#include "support/SoundSequencer.h"

namespace playercommon {

int randomPoolEvent(int pool, int variant) {
    SceneGame* s = scene();
    SoundSequencer* sequencer = s ? s->getSoundSequencer() : nullptr;
    return sequencer ? sequencer->getSoundPoolManager().getRandomSoundEventID(pool, variant, -1)
                     : -1;
}

void playPoolEvent(int pool, int variant) {
    int const event = randomPoolEvent(pool, variant);
    SoundManager* sm = sounds();
    if (event >= 0 && sm)
        sm->playEvent(event, 1.0f);
}

void playPoolEventAt(int pool, int variant, MathVector const& p) {
    int const event = randomPoolEvent(pool, variant);
    SoundManager* sm = sounds();
    if (event >= 0 && sm)
        sm->playEventAt(event, p.x, p.y, p.z, 1.0f);
}

void ensureEventLoaded(int event) {
    SoundManager* sm = sounds();
    if (sm && !sm->isEventLoaded(event))
        sm->loadEvent(event);
}

}  // namespace playercommon
