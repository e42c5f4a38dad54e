/*
 * Locates the shared scene files in the m3g folder under the fixtures folder and reads them whole.
 */
#include "support/Fixtures.h"

#include "support/BuildPaths.h"
#include "support/TempDir.h"

#include <filesystem>

namespace testsupport {

bool fixturesAvailable() {
    std::error_code error;
    // The error_code overload makes a missing or unreadable folder answer false instead of
    // throwing.
    return std::filesystem::is_directory(std::string(fixturesFolder()) + "/m3g", error);
}

std::string missingFixturesMessage() {
    return "the shared fixtures folder " + std::string(fixturesFolder()) +
           " is missing (see README: Real fixtures)";
}

std::string fixturePath(std::string const& name) {
    return std::string(fixturesFolder()) + "/m3g/" + name;
}

std::vector<uint8_t> fixtureBytes(std::string const& name) {
    std::string const text = readFile(fixturePath(name));
    return {text.begin(), text.end()};
}

}  // namespace testsupport
