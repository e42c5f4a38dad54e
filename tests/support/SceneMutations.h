// Seeded damage to scene files for the loader's robustness tests: a scene of every record type
// the loader reads, and mutations aimed at record framing, lengths and counts as well as at
// random bytes.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace testsupport {

// A plain scene file with at least one record of every type the loader reads (and a few it
// passes over), linked the way exporters link them.
std::vector<uint8_t> everyTypeScene();

// Offsets of each record's type byte, found by the lengths alone; empty when the file does
// not frame as a scene file.
std::vector<size_t> recordOffsets(std::vector<uint8_t> const& file);

// One mutation of `file`: bit flips, interesting bytes and 32-bit values, cuts, deletions
// and duplicated runs, half of them aimed at the first bytes of a record.
std::vector<uint8_t> mutate(std::vector<uint8_t> file, std::vector<size_t> const& records,
                            std::mt19937& random);

}  // namespace testsupport
