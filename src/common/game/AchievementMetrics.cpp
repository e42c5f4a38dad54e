/*
 * Adds one set of counters to another and moves a set to and from its stream form. write and read
 * go through the fields in the same order: eight integers, seven floats, then the time. A field
 * added, dropped or moved must change in both, and BYTES must follow, or saved totals load into
 * the wrong counters.
 */
#include "game/AchievementMetrics.h"

namespace {

// Integer counters add with wrap-around, as the two's-complement device did, rather than
// overflow into undefined behaviour.
int32_t wrappingAdd(int32_t a, int32_t b) {
    // Unsigned addition is defined to wrap: 2147483647 + 1 gives 0x80000000, which comes back as
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

AchievementMetrics& AchievementMetrics::operator+=(AchievementMetrics const& other) {
    deaths = wrappingAdd(deaths, other.deaths);
    kills = wrappingAdd(kills, other.kills);
    rivalKills = wrappingAdd(rivalKills, other.rivalKills);
    disarms = wrappingAdd(disarms, other.disarms);
    enemyFalls = wrappingAdd(enemyFalls, other.enemyFalls);
    bags = wrappingAdd(bags, other.bags);
    badLandings = wrappingAdd(badLandings, other.badLandings);
    spare = wrappingAdd(spare, other.spare);
    // Floats round instead of wrapping: at 16777216, adding 1 leaves the sum unchanged.
    runDistance += other.runDistance;
    wallRunDistance += other.wallRunDistance;
    climbDistance += other.climbDistance;
    ziplineDistance += other.ziplineDistance;
    balanceDistance += other.balanceDistance;
    slideDistance += other.slideDistance;
    fallDistance += other.fallDistance;
    time = wrappingAdd(time, other.time);
    return *this;
}

// Sixteen values of four bytes each make up the 64 bytes that read asks for.
void AchievementMetrics::write(midp::DataOutputStream& out) const {
    for (int32_t value : {deaths, kills, rivalKills, disarms, enemyFalls, bags, badLandings, spare})
        out.writeInt(value);
    for (float value : {runDistance, wallRunDistance, climbDistance, ziplineDistance,
                        balanceDistance, slideDistance, fallDistance})
        out.writeFloat(value);
    out.writeInt(time);
}

bool AchievementMetrics::read(midp::DataInputStream& in) {
    // Tested before the first assignment, so a short stream leaves the counters as they were.
    if (in.available() < BYTES)
        return false;
    for (int32_t* value :
         {&deaths, &kills, &rivalKills, &disarms, &enemyFalls, &bags, &badLandings, &spare})
        *value = in.readInt();
    for (float* value : {&runDistance, &wallRunDistance, &climbDistance, &ziplineDistance,
                         &balanceDistance, &slideDistance, &fallDistance})
        *value = in.readFloat();
    time = in.readInt();
    return true;
}
