// Writes the loader fuzzer's seed files into a folder: a scene of every record type the
// loader reads, plain and gzip-wrapped.
#include "content/SceneWriter.h"
#include "support/SceneMutations.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: loader_seed_corpus FOLDER\n");
        return 2;
    }
    std::vector<uint8_t> const plain = testsupport::everyTypeScene();
    std::vector<uint8_t> const packed = content::SceneWriter::gzip(plain, {});
    for (auto const& [name, bytes] :
         {std::pair{"every-type.m3g", plain}, std::pair{"every-type.m3g.gz", packed}}) {
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<char const*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return 1;
    }
    return 0;
}
