// Writes the event handler fuzzer's seed files into a folder: each main success event with its
// well-formed payload, bare and with everything set up.
#include "support/DataEvents.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: data_events_seed_corpus FOLDER\n");
        return 2;
    }
    for (testsupport::DataEvent const& seed : testsupport::dataEventSeeds()) {
        for (uint8_t setUp : {uint8_t{0}, uint8_t{15}}) {
            std::vector<uint8_t> const bytes =
                testsupport::dataEventBytes(seed.eventId, seed.eventId + 1, setUp, seed.payload);
            std::ofstream out(std::string(argv[1]) + "/event-" + std::to_string(seed.eventId) +
                                  "-" + std::to_string(setUp),
                              std::ios::binary);
            out.write(reinterpret_cast<char const*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (!out)
                return 1;
        }
    }
    return 0;
}
