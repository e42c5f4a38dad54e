// The demo bundle's sounds, from content/demo/sounds.json: the sound event, pool and sequence
// tables, and every event's sound file synthesised (WAV effects, Ogg Vorbis music under the
// resource table's .caf names, which the game's players open by their contents).
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo {

void writeSounds(BundleBuilder& bundle);

}  // namespace content::demo
