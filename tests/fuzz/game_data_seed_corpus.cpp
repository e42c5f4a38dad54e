// Writes the game-data fuzzer's seed files into a folder: each format's valid file behind
// the byte that selects its row.
#include "support/GameDataReaders.h"
#include "support/SdkFileReaders.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: game_data_seed_corpus FOLDER\n");
        return 2;
    }
    return testsupport::writeReaderSeeds(testsupport::gameDataReaders(), argv[1]);
}
