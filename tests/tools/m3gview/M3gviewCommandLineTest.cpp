// The scene viewer's answers before it draws anything: its help, and a file it cannot read.
#include "support/BuildPaths.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

// The two streams go to separate files in a temporary folder, so the test can tell that the help
// is ordinary output and that the error stream stays empty.
TEST(M3gviewCommandLine, HelpIsPrintedAndSucceeds) {
    testsupport::TempDir dir;
    int const status = testsupport::runProgram(testsupport::m3gviewProgram(), {"--help"},
                                               dir.file("out.txt"), dir.file("errors.txt"));
    EXPECT_EQ(status, 0);
    // Only the opening words are compared, so the rest of the help can be reworded without
    // touching the test.
    EXPECT_TRUE(testsupport::readFile(dir.file("out.txt")).starts_with("usage: m3gview"));
    EXPECT_EQ(testsupport::readFile(dir.file("errors.txt")), "");
}

TEST(M3gviewCommandLine, AFileThatCannotBeReadIsSaidSo) {
    testsupport::TempDir dir;
    struct Case {
        std::string path;
        std::string message;
    };
    std::string const missing = dir.path() + "/missing.m3g";
    // Both messages are built at run time because they quote the temporary folder's path. Nothing
    // creates missing.m3g, while the folder itself exists as long as dir does, so the cases reach
    // two different failures.
    Case const cases[] = {
        {missing, "m3gview: cannot read " + missing + ": No such file or directory\n"},
        {dir.path(), "m3gview: " + dir.path() + " is a folder, not a scene file\n"},
    };
    for (Case const& c : cases) {
        int const status = testsupport::runProgram(testsupport::m3gviewProgram(), {c.path},
                                                   dir.file("out.txt"), dir.file("errors.txt"));
        EXPECT_EQ(status, 1) << c.path;
        EXPECT_EQ(testsupport::readFile(dir.file("errors.txt")), c.message);
    }
    // A bad argument is still a usage error.
    EXPECT_EQ(testsupport::runProgram(testsupport::m3gviewProgram(), {"--nonsense"}, "/dev/null",
                                      "/dev/null"),
              2);
}
