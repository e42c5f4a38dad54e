// The output's choice: OpenAL Soft's null output only when nothing was chosen and no output
// opens.
#include "platform/audio/OutputDevice.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    bool driversChosen;
    bool soundServer;
    bool alsaOutputOpens;
    bool nullOutput;
};

}  // namespace

TEST(OutputDevice, TheNullOutputOnlyWhenNothingWasChosenAndNoOutputOpens) {
    Case const cases[] = {
        {false, false, false, true},  // no sound card, no sound server
        {true, false, false, false},  // the player's (or the tests') own choice stands
        {false, true, false, false},  // a sound server plays it
        {false, false, true, false},  // ALSA's default output opens
    };
    for (Case const& c : cases) {
        EXPECT_EQ(
            platform::audio::needsNullOutput(c.driversChosen, c.soundServer, c.alsaOutputOpens),
            c.nullOutput)
            << c.driversChosen << c.soundServer << c.alsaOutputOpens;
    }
}
