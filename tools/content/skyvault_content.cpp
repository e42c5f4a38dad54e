// skyvault-content: builds the game's bundle folder from the readable demo sources.
//
//   skyvault-content build SOURCE_DIR BUNDLE_DIR
//
// SOURCE_DIR is content/demo; BUNDLE_DIR receives Info.plist, the data files under their
// resource names and the language folders. Problems are listed and the exit status is 1.
#include "content/demo/DemoBundle.h"

#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << "usage: skyvault-content build SOURCE_DIR BUNDLE_DIR\n";
        return 0;
    }
    if (argc != 4 || std::string_view(argv[1]) != "build") {
        std::cerr << "usage: skyvault-content build SOURCE_DIR BUNDLE_DIR\n";
        return 2;
    }
    content::BundleBuilder bundle(argv[2], argv[3]);
    if (!content::demo::buildDemoBundle(bundle)) {
        for (std::string const& problem : bundle.errors())
            std::cerr << "skyvault-content: " << problem << "\n";
        return 1;
    }
    return 0;
}
