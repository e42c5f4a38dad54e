/*
 * Keeps 48 bits of state, steps them once per draw and answers with the highest bits; nextInt
 * shapes these into a range and may draw more than once.
 */
#include "util/Random.h"

#include "microedition/System.h"

namespace util {

namespace {

constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kAddend = 0xBULL;
constexpr uint64_t kMask = (1ULL << 48) - 1;

}  // namespace

JRandom::JRandom() { setSeed(midp::System::currentTimeMillis()); }

midp::Class* JRandom::getClass() const { return new RandomClass(); }

void JRandom::setSeed(long long seed) { m_seed = (static_cast<uint64_t>(seed) ^ kMultiplier) & kMask; }

int JRandom::next(int bits) {
    m_seed = (m_seed * kMultiplier + kAddend) & kMask;
    return static_cast<int>(static_cast<int64_t>(m_seed >> (48 - bits)));
}

int JRandom::nextInt(int n) {
    if (n <= 0) return 0;  // callers pass a positive bound; anything else gets 0
    // For a power of two the top bits are the answer: 8 takes the highest 3 of the 31.
    if ((n & -n) == n) {
        return static_cast<int>((static_cast<int64_t>(n) * next(31)) >> 31);
    }
    int bits;
    int value;
    // Redraws from the incomplete last group, which would favour small values: for n = 3 the two
    // highest 31-bit draws make the sum reach 2^31, negative as an int.
    do {
        bits = next(31);
        value = bits % n;
    } while (static_cast<int32_t>(static_cast<uint32_t>(bits) - static_cast<uint32_t>(value) +
                                  static_cast<uint32_t>(n - 1)) < 0);
    return value;
}

float JRandom::nextFloat() { return static_cast<float>(next(24)) / static_cast<float>(1 << 24); }

}  // namespace util
