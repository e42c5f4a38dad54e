// The program's refusals of a run that could not do what was asked: each stops before any
// frame with one line saying what is wrong.
#include "support/BuildPaths.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SkyvaultCommandLine, ABadBundleOrScreenshotFolderStopsTheRunWithTheReason) {
    testsupport::TempDir dir;
    dir.write("empty-bundle/readme.txt", "no Info.plist here");
    // Built by hand: file() would make the folders on the way.
    std::string const missing = dir.path() + "/missing";
    std::string const nowhere = dir.path() + "/nowhere";
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    Case const cases[] = {
        {{"--bundle", missing}, "skyvault: the bundle folder " + missing + " does not exist\n"},
        {{"--bundle", dir.file("empty-bundle")},
         "skyvault: " + dir.file("empty-bundle") + " is not a bundle: it holds no Info.plist\n"},
        {{"--screenshot", nowhere + "/shot.png"},
         "skyvault: cannot write the screenshot " + nowhere + "/shot.png: the folder " + nowhere +
             " does not exist\n"},
    };
    for (Case const& c : cases) {
        std::vector<std::string> arguments = {
            "--headless",  "--frames",    "1",
            "--documents", dir.file("D"), "--caches",
            dir.file("C"), "--defaults",  dir.file("defaults.plist")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        int const status = testsupport::runProgram(testsupport::skyvaultProgram(), arguments,
                                                   dir.file("out.txt"), dir.file("errors.txt"));
        EXPECT_EQ(status, 1) << c.message;
        EXPECT_EQ(testsupport::readFile(dir.file("errors.txt")), c.message);
        EXPECT_EQ(testsupport::readFile(dir.file("out.txt")), "");
    }
}
