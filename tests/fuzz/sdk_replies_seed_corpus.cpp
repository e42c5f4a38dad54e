// Writes the seeds of fuzz_sdk_replies into the folder given: each request type's reply, behind
// the byte that picks its row.
#include "support/SdkReplies.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    auto const replies = testsupport::sdkReplies();
    for (size_t row = 0; row < replies.size(); ++row) {
        std::string const path =
            std::string(argv[1]) + "/type-" + std::to_string(replies[row].type);
        std::ofstream out(path, std::ios::binary);
        out.put(static_cast<char>(row));
        out << replies[row].seed;
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
