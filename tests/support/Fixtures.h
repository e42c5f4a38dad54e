// The shared real fixture files (scene files nobody here wrote), read from the folder beside
// the checkout (SKYVAULT_FIXTURES_DIR). A clone without that folder skips the tests that read
// it instead of failing them; the build says once what is missing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Whether the shared fixtures folder holds the scene files.
bool fixturesAvailable();
// Why the tests that read the fixtures are skipped.
std::string missingFixturesMessage();

// A file of the shared scene fixtures, by name ("test.m3g").
std::string fixturePath(std::string const& name);
// Its bytes; empty when it cannot be read.
std::vector<uint8_t> fixtureBytes(std::string const& name);

}  // namespace testsupport

// First in a test that reads the shared fixtures.
#define SKIP_WITHOUT_FIXTURES()            \
    if (!testsupport::fixturesAvailable()) \
    GTEST_SKIP() << testsupport::missingFixturesMessage()
