// The game-data fuzz rows of the asset registry, the 3D clip table, the 2D animation tables and
// the sound tables (see support/GameDataReaders.h): each format's valid file, made by its
// writer, and a run of the game's reader on any bytes followed by the uses the game makes of
// what it read.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

std::vector<uint8_t> assetTableSeed();
void readAssetTable(std::vector<uint8_t> const& bytes);
std::vector<uint8_t> animationTableSeed();
void readAnimationTable(std::vector<uint8_t> const& bytes);
std::vector<uint8_t> animData2DSeed();
void readAnimData2D(std::vector<uint8_t> const& bytes);
std::vector<uint8_t> subImagesSeed();
void readSubImages(std::vector<uint8_t> const& bytes);
std::vector<uint8_t> coloursSeed();
void readColours(std::vector<uint8_t> const& bytes);
std::vector<uint8_t> soundEventsSeed();
void readSoundEvents(std::vector<uint8_t> const& bytes);
std::vector<uint8_t> soundPoolsSeed();
void readSoundPools(std::vector<uint8_t> const& bytes);
std::vector<uint8_t> soundSequencesSeed();
void readSoundSequences(std::vector<uint8_t> const& bytes);

}  // namespace testsupport
