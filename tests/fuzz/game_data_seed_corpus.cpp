// Writes the game-data fuzzer's seed files into a folder: each format's valid file behind
// the byte that selects its row.
#include "support/GameDataReaders.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: game_data_seed_corpus FOLDER\n");
        return 2;
    }
    auto const readers = testsupport::gameDataReaders();
    for (size_t row = 0; row < readers.size(); ++row) {
        std::vector<uint8_t> const seed = readers[row].seed();
        std::ofstream out(std::string(argv[1]) + "/" + readers[row].name, std::ios::binary);
        char const selector = static_cast<char>(row);
        out.write(&selector, 1);
        out.write(reinterpret_cast<char const*>(seed.data()),
                  static_cast<std::streamsize>(seed.size()));
        if (!out)
            return 1;
    }
    return 0;
}
