// The sound events the game plays by name: row i of the bundle's event table ("soundevents.bin",
// which the content tool writes from the demo's sound list) is event i. Events reached through
// the level files, the sound pools and the sequencer are not named here. Plain constant data.
#pragma once

namespace soundevents {

// The interface's click: a menu choice, the start of a race.
inline constexpr int SELECT = 35;
// The interface's click back: leaving a menu.
inline constexpr int BACK = 36;
// A countdown's tick.
inline constexpr int TICK = 37;
// The helicopter's two rotors.
inline constexpr int CHOPPER_MAIN = 50;
inline constexpr int CHOPPER_SECOND = 51;
// A bag's chime while it waits, its pick-up, and a checkpoint reached.
inline constexpr int BAG_CHIME = 65;
inline constexpr int TIME_UP = 67;
inline constexpr int BAG_PICKUP = 70;
inline constexpr int CHECKPOINT = 71;
// The runner's slide and zip line: in, the loop while it lasts, out.
inline constexpr int SLIDE_START = 72;
inline constexpr int SLIDE_LOOP = 73;
inline constexpr int SLIDE_END = 74;
inline constexpr int ZIP_START = 75;
inline constexpr int ZIP_LOOP = 76;
inline constexpr int ZIP_END = 77;
// Pigeons taking off.
inline constexpr int FLUTTER = 79;
// A falling officer's scream: the long one, and the four short ones from SCREAM on.
inline constexpr int LONG_SCREAM = 80;
inline constexpr int SCREAM = 90;

// Every id above (each run by its ends), for the check that the bundle has them all.
inline constexpr int NAMED[] = {SELECT,     BACK,        TICK,       CHOPPER_MAIN, CHOPPER_SECOND,
                                BAG_CHIME,  TIME_UP,     BAG_PICKUP, CHECKPOINT,   SLIDE_START,
                                SLIDE_LOOP, SLIDE_END,   ZIP_START,  ZIP_LOOP,     ZIP_END,
                                FLUTTER,    LONG_SCREAM, SCREAM,     SCREAM + 3};

}  // namespace soundevents
