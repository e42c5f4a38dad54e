// The game's random numbers over one seeded generator: ranges with inclusive bounds, percents
// and fractions. The engine holds one (AppEngine::rand and the others answer from it) and hands
// it to the level and the sound pools. Not synchronised: frame thread only.
#pragma once

#include "util/Random.h"

namespace util {

class GameRandom {
public:
    // Seeded from the clock, as the generator is.
    GameRandom() = default;
    GameRandom(GameRandom const&) = delete;
    GameRandom& operator=(GameRandom const&) = delete;

    // Tests make the sequence repeatable.
    void setSeed(long long seed) { m_random.setSeed(seed); }

    // In [0, n); 0 for n of 0 or less.
    int rand(int n);
    // In [min, max]; min when max is below it.
    int rand(int min, int max);
    // In [0, 99].
    int randPercent();
    // In [0, 1), in steps of 1/65536.
    float randPercentile();
    // In [min, max), in steps of 1/65536 of the range.
    float randFloat(float min, float max);

private:
    JRandom m_random;
};

}  // namespace util
