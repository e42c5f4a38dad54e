// JSON text to and from platform::Value: types, order, limits and what JSON cannot carry.
#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using platform::Value;

TEST(Json, ReadsEveryKindOfValue) {
    std::optional<Value> const value = platform::parseJson(
        R"( {"s":"t\u00e9\n","i":-12,"u":18446744073709551615,"r":1.5,"b":true,"n":null,
             "a":[1,"x",[]],"o":{}} )");
    ASSERT_TRUE(value);
    EXPECT_EQ(*value->find("s"), Value("t\xC3\xA9\n"));
    EXPECT_EQ(*value->find("i"), Value(int64_t{-12}));
    // 2^64 - 1 does not fit in an int64_t, so it is read as a real number, rounded to the nearest
    // double.
    EXPECT_EQ(*value->find("u"), Value(18446744073709551615.0));
    EXPECT_EQ(*value->find("r"), Value(1.5));
    EXPECT_EQ(*value->find("b"), Value(true));
    EXPECT_TRUE(value->find("n")->isNull());
    EXPECT_EQ(*value->find("a"), Value(Value::Array{Value(1), Value("x"), Value::array()}));
    EXPECT_EQ(*value->find("o"), Value::dictionary());
    ASSERT_NE(value->asDictionary(), nullptr);
    EXPECT_EQ(value->asDictionary()->front().first, "s");  // keys keep their order
}

TEST(Json, ARepeatedKeyKeepsItsLastValueInTheFirstPlace) {
    std::optional<Value> const value = platform::parseJson(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(value);
    Value expected = Value::dictionary();
    // "a" is set first, because the repeated key stays where it first appeared and only its value
    // changes from 1 to 3.
    expected.set("a", 3);
    expected.set("b", 2);
    EXPECT_EQ(*value, expected);
}

// text is a std::string, not a pointer, because one row has a NUL byte inside it.
struct BadCase {
    char const* name;
    std::string text;
};

class NotJson : public ::testing::TestWithParam<BadCase> {};

TEST_P(NotJson, ReadsAsNothing) {
    EXPECT_FALSE(platform::parseJson(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NotJson,
    ::testing::Values(BadCase{"empty", ""}, BadCase{"trailing", "{} x"}, BadCase{"cut", R"({"a":)"},
                      BadCase{"comment", "{} // no"}, BadCase{"bad_utf8", "\"\xC3\x28\""},
                      BadCase{"lone_surrogate", R"("\ud800")"},
                      BadCase{"nul", std::string("\"a\0\"", 4)},
                      BadCase{"too_deep", std::string(65, '[') + std::string(65, ']')}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(Json, LimitsOnSizeAndDepthHold) {
    // Exactly 64 levels, the deepest nesting the default limits accept.
    std::string const deep = std::string(64, '[') + std::string(64, ']');
    EXPECT_TRUE(platform::parseJson(deep));
    platform::JsonLimits small;
    // "[1,2,3]" has 7 bytes and fits within 8; "[1,2,3,4]" has 9 and does not.
    small.maxBytes = 8;
    EXPECT_TRUE(platform::parseJson("[1,2,3]", small));
    EXPECT_FALSE(platform::parseJson("[1,2,3,4]", small));
    small.maxDepth = 1;
    // Raised again so that only the depth can decide the next two results: "[1]" is one level
    // deep, "[[1]]" two.
    small.maxBytes = 100;
    EXPECT_TRUE(platform::parseJson("[1]", small));
    EXPECT_FALSE(platform::parseJson("[[1]]", small));
}

TEST(Json, WritesCompactlyInDictionaryOrder) {
    Value body = Value::dictionary();
    // "z" goes in before "a", so sorted output would fail the comparison below.
    body.set("z", Value("a\"b"));
    body.set("a", Value(Value::Array{Value(1), Value(2.5), Value(false), Value()}));
    std::optional<std::string> const text = platform::writeJson(body);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"z":"a\"b","a":[1,2.5,false,null]})");
    // Reading the text back has to give an equal value, null and the escaped quote included.
    EXPECT_EQ(platform::parseJson(*text), body);
}

TEST(Json, RefusesWhatJsonCannotCarry) {
    EXPECT_FALSE(platform::writeJson(Value(Value::Bytes{1, 2})));
    EXPECT_FALSE(platform::writeJson(Value(Value::Date{1})));
    EXPECT_FALSE(platform::writeJson(Value(std::numeric_limits<double>::infinity())));
    EXPECT_FALSE(platform::writeJson(Value(std::nan(""))));
    // 70 wraps around an empty array make 71 levels, which shows that writing has a depth limit
    // too.
    Value deep = Value::array();
    for (int i = 0; i < 70; ++i)
        deep = Value(Value::Array{deep});
    EXPECT_FALSE(platform::writeJson(deep));
    // Ill-formed UTF-8 in a text is replaced rather than refused.
    std::optional<std::string> const replaced = platform::writeJson(Value("a\xFF"));
    ASSERT_TRUE(replaced);
    // FF can never occur in UTF-8; EF BF BD is U+FFFD, the replacement character.
    EXPECT_EQ(*replaced, "\"a\xEF\xBF\xBD\"");
}

}  // namespace
