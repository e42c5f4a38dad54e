// Writes the seeds of fuzz_sdk_files into the folder given: each reader's valid input behind the
// byte that selects its row.
#include "support/SdkFileReaders.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sdk_files_seed_corpus FOLDER\n");
        return 2;
    }
    return testsupport::writeReaderSeeds(testsupport::sdkFileReaders(), argv[1]);
}
