#include "sdk/screens/TESSEL_FormRules.h"

#include <gtest/gtest.h>

namespace {

using tessel_form::PasswordProblem;

TEST(FormRulesTest, PasswordRulesApplyInOrder) {
    struct Case {
        char const* password;
        PasswordProblem expected;
    };
    Case const cases[] = {
        {"abc", PasswordProblem::Length},
        {"abcd", PasswordProblem::None},
        {"abcdefghijklmnop", PasswordProblem::None},
        {"abcdefghijklmnopq", PasswordProblem::Length},
        {"ab cd", PasswordProblem::Spaces},
        {"a b", PasswordProblem::Length},  // too short wins over the space
        {"", PasswordProblem::Length},
    };
    for (Case const& c : cases)
        EXPECT_EQ(tessel_form::checkPassword(c.password), c.expected) << c.password;
}

TEST(FormRulesTest, PasswordLengthCountsUtf16Units) {
    // Four letters outside ASCII are four units, not eight bytes.
    EXPECT_TRUE(tessel_form::isPasswordLengthValid("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"));
    // Two characters outside the Basic Multilingual Plane are four units.
    EXPECT_TRUE(tessel_form::isPasswordLengthValid("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"));
    EXPECT_FALSE(tessel_form::isPasswordLengthValid("\xF0\x9F\x98\x80"));
}

TEST(FormRulesTest, TypingLimitCountsTheResultingLength) {
    struct Case {
        char const* current;
        size_t replaced;
        char const* replacement;
        bool accepted;
    };
    Case const cases[] = {
        {"123456789012345", 0, "6", true},
        {"1234567890123456", 0, "7", false},
        {"1234567890123456", 1, "7", true},    // typing over one character
        {"1234567890123456", 1, "78", false},  // a paste over one character still counts
        {"1234567890123456", 0, "\n", true},   // Return ends the editing
        {"", 0, "12345678901234567", false},   // a long paste into an empty field
        {"abc", 10, "x", true},                // a range past the end replaces what is there
    };
    for (Case const& c : cases) {
        EXPECT_EQ(tessel_form::acceptsTypedChange(c.current, c.replaced, c.replacement,
                                                  tessel_form::USERNAME_TYPING_LIMIT),
                  c.accepted)
            << c.current << " + " << c.replacement;
    }
}

}  // namespace
