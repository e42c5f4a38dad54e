// Writes the game-object table "game_objects.bin": per numeric game-object type its flags
// (1 player, 4 attack target, 8 collectable, 16 updated every frame) and its collision group
// (0 none, 1 tested against the players, 2 tested against each other).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace content {

struct GameObjectType {
    uint16_t flags = 0;
    uint8_t collidesWith = 0;
};

// The file: a big-endian u16 count, then per type a u16 of flags and a byte of collision
// group. Empty when there are more types than the count field holds.
std::vector<uint8_t> writeGameObjectData(std::span<GameObjectType const> types);

}  // namespace content
