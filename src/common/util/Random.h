// util::JRandom: the engine's seeded 48-bit linear congruential generator. Two generators
// with the same seed give the same sequence. Not synchronised: one thread per generator.
#pragma once

#include "microedition/JString.h"

#include <cstdint>

namespace util {

class JRandom : public midp::Object {
public:
    // Seeded from the clock in milliseconds.
    JRandom();
    explicit JRandom(long long seed) { setSeed(seed); }

    midp::Class* getClass() const override;

    void setSeed(long long seed);
    int next(int bits);
    // In [0, n); n must be positive.
    int nextInt(int n);
    // In [0, 1).
    float nextFloat();

private:
    uint64_t m_seed = 0;
};

MIDP_CLASS_COMPANION_NEW(RandomClass, "java.util.Random", JRandom);

}  // namespace util
