// Writes the loader fuzzer's seed files into a folder: a scene of every record type the
// loader reads, plain and gzip-wrapped, and the hostile files it once reserved gigabytes for.
#include "content/SceneWriter.h"
#include "support/HostileFiles.h"
#include "support/SceneMutations.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: loader_seed_corpus FOLDER\n");
        return 2;
    }
    std::vector<uint8_t> const plain = testsupport::everyTypeScene();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
        {"every-type.m3g", plain}, {"every-type.m3g.gz", content::SceneWriter::gzip(plain, {})}};
    for (testsupport::HostileFile& file : testsupport::hostileSceneFiles())
        seeds.emplace_back(std::string(file.name) + ".m3g", std::move(file.bytes));
    for (auto const& [name, bytes] : seeds) {
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<char const*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return 1;
    }
    return 0;
}
