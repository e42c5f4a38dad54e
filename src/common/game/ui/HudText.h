// The heads-up display's numbers drawn with an optional label through the engine's stat
// strings: counts, collected-of-total pairs and race times.
#pragma once

namespace midp {
class Graphics;
}

namespace GameUI {

enum StatType { STAT_INT = 1, STAT_OF = 2, STAT_TIME = 3, STAT_TIME_OR_NONE = 4 };

// The label (none for 2048) with its separator, then the value: type 1 a number; type 2 two
// small numbers packed in bits 16-23 and 0-7 ("-/-" when negative); type 3 a time from ms;
// type 4 a time, or the no-time text when negative.
void drawStatString(midp::Graphics* g, int font, int labelId, StatType type, int value, int x,
                    int y, int anchor);
void drawOfStatString(midp::Graphics* g, int font, int labelId, int first, int second, int x, int y,
                      int anchor);

}  // namespace GameUI
