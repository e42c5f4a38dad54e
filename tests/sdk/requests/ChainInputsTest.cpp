// The readers of a chain's start inputs: which kinds each takes and what an absent input, or
// one of another kind, gives; the two text readers apart; an integer beyond an int's range
// is the fallback, not a wrapped number.
#include "sdk/requests/ChainInputs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using platform::Value;

// Every reader test looks under the same key, "in", so a row differs from the next only in the
// value filed there.
ChainStart startWith(Value const& value) {
    ChainStart start;
    start.inputs.set("in", value);
    return start;
}

TEST(ChainInputs, EachReaderTakesItsKindsAndGivesItsFallbackForOthers) {
    struct Case {
        char const* name;
        Value value;
        std::optional<std::string> text;
        std::string scalarText;
        std::optional<std::string> id;
        int number;
        bool flag;
        std::optional<IdList> ids;
    };
    std::optional<std::string> const none;
    // The -1 in the number column is the fallback handed to intInput, so 42 and 0 are numbers
    // really read. 4294967297 is 2^32 + 1: cut to 32 bits it would be 1, so -1 shows that the
    // range is checked before narrowing, while the flag still sees a nonzero value. In the list
    // row only "31" and 32 survive as ids; the empty text and the flag are dropped.
    Case const cases[] = {
        {"text", Value("31"), "31", "31", "31", -1, false, IdList()},
        {"empty text", Value(""), "", "", none, -1, false, IdList()},
        // A number as text is no number.
        {"integer", Value(42), "42", "42", "42", 42, true, IdList()},
        {"zero", Value(0), "0", "0", "0", 0, false, IdList()},
        {"past an int", Value(int64_t{4294967297}), "4294967297", "4294967297", "4294967297", -1,
         true, IdList()},
        {"flag", Value(true), none, "1", none, -1, true, IdList()},
        {"real", Value(1.5), none, "1.5", none, -1, false, IdList()},
        {"list", Value(Value::Array{Value("31"), Value(32), Value(""), Value(true)}), none, "",
         none, -1, false, IdList{"31", "32"}},
        {"dictionary", Value::dictionary(), none, "", none, -1, false, IdList()},
        {"null", Value(), none, "", none, -1, false, std::nullopt},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ChainStart const start = startWith(c.value);
        EXPECT_EQ(textInput(start, "in"), c.text);
        EXPECT_EQ(scalarTextInput(start, "in"), c.scalarText);
        EXPECT_EQ(idInput(start, "in"), c.id);
        EXPECT_EQ(intInput(start, "in", -1), c.number);
        EXPECT_EQ(flagInput(start, "in"), c.flag);
        EXPECT_EQ(idListInput(start, "in"), c.ids);
        // The expectation comes from the value itself: only a row whose value is a dictionary may
        // give one.
        EXPECT_EQ(dictionaryInput(start, "in").has_value(), c.value.asDictionary() != nullptr);
    }
    // An absent input: every reader's fallback.
    ChainStart const empty;
    EXPECT_EQ(textInput(empty, "in"), none);
    EXPECT_EQ(scalarTextInput(empty, "in"), "");
    EXPECT_EQ(idInput(empty, "in"), none);
    // A fallback other than the table's -1 shows that the caller's number is returned, not a fixed
    // one.
    EXPECT_EQ(intInput(empty, "in", 7), 7);
    EXPECT_FALSE(flagInput(empty, "in"));
    EXPECT_EQ(secondsInput(empty, "in"), std::nullopt);
    EXPECT_EQ(idListInput(empty, "in"), std::nullopt);
    EXPECT_EQ(dictionaryInput(empty, "in"), std::nullopt);
}

TEST(ChainInputs, SecondsComeFromADateOrANumber) {
    EXPECT_EQ(secondsInput(startWith(Value(Value::Date{1.8e9})), "in"), 1.8e9);
    EXPECT_EQ(secondsInput(startWith(Value(2.5)), "in"), 2.5);
    EXPECT_EQ(secondsInput(startWith(Value(3)), "in"), 3.0);
    // Text is not parsed as seconds, even when it spells a number.
    EXPECT_EQ(secondsInput(startWith(Value("3")), "in"), std::nullopt);
}

}  // namespace
