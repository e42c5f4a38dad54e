/*
 * Checks parseCommandLine() from both sides: argument lists that must fill the result's fields,
 * and lists that must yield no result and an exact message. The parser returns an optional and
 * writes its message through the error argument, so the tests look at the optional before they
 * read fields or text.
 */
#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>

using platform::parseCommandLine;

TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    // --push takes a run of key=value arguments rather than a single value, so it stands last here
    // and collects both pairs. They are kept in order as raw text, not yet split into key and
    // value.
    auto line = parseCommandLine({"--headless",
                                  "--frames",
                                  "60",
                                  "--screenshot",
                                  "out.png",
                                  "--script",
                                  "s.txt",
                                  "--bundle",
                                  "b",
                                  "--documents",
                                  "d",
                                  "--caches",
                                  "c",
                                  "--defaults",
                                  "u.plist",
                                  "--music",
                                  "m",
                                  "--free-space",
                                  "5242879",
                                  "--reachability",
                                  "N",
                                  "--push",
                                  "aps.alert=Hi",
                                  "challengeId=4"},
                                 error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_TRUE(line->headless);
    EXPECT_EQ(line->frames, 60);
    EXPECT_EQ(line->screenshot, "out.png");
    EXPECT_EQ(line->script, "s.txt");
    EXPECT_EQ(line->bundle, "b");
    EXPECT_EQ(line->documents, "d");
    EXPECT_EQ(line->caches, "c");
    EXPECT_EQ(line->defaults, "u.plist");
    EXPECT_EQ(line->music, "m");
    EXPECT_EQ(line->freeSpace, 5242879u);
    EXPECT_EQ(line->reachability, "N");
    EXPECT_EQ(line->push, (std::vector<std::string>{"aps.alert=Hi", "challengeId=4"}));
}

// An empty list is valid. The numeric options stay without a value, which keeps "not given" apart
// from a number the user typed.
TEST(CommandLine, NothingGivenMeansWindowedUntilClosed) {
    std::string error;
    auto line = parseCommandLine({}, error);
    ASSERT_TRUE(line.has_value());
    EXPECT_FALSE(line->headless);
    EXPECT_FALSE(line->frames.has_value());
    EXPECT_FALSE(line->freeSpace.has_value());
}

TEST(CommandLine, RefusesBadInput) {
    struct Case {
        std::vector<std::string> arguments;
        char const* error;
    };
    // Numbers must be plain digits to the end, so "12x" and "5MB" are refused rather than read as
    // 12 and 5. Values too large for 64 bits get the same message as other bad ones, and "-1" must
    // not wrap round to a huge unsigned size. An empty value counts as missing, and an option name
    // after --push is not taken as a pair.
    Case const cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames needs a count from 1 to 1000000"},
        {{"--frames", "12x"}, "--frames needs a count from 1 to 1000000"},
        {{"--frames", "99999999999999999999"}, "--frames needs a count from 1 to 1000000"},
        {{"--screenshot", ""}, "--screenshot needs a value"},
        {{"--push", "--headless"}, "--push needs key=value pairs"},
        {{"--free-space", "-1"}, "--free-space needs a byte count"},
        {{"--free-space", "5MB"}, "--free-space needs a byte count"},
        {{"--free-space", "99999999999999999999999"}, "--free-space needs a byte count"},
        {{"--reachability", "G"}, "--reachability needs W or N"},
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
    };
    for (Case const& c : cases) {
        // Fresh for each case, so a message left by the case before cannot satisfy the comparison.
        std::string error;
        EXPECT_FALSE(parseCommandLine(c.arguments, error).has_value());
        EXPECT_EQ(error, c.error);
    }
}
