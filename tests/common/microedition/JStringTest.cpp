/*
 * Checks the string classes and the number and UTF-8 helpers around them. Most cases build a
 * String from ASCII or decoded UTF-8, run one operation and turn the result back into UTF-8 for
 * comparison. Bad input is expected to give a defined value, such as an empty string, 0, -1 or
 * false, rather than an exception. New strings start without an owner, so the tests wrap them in a
 * holder or pass them straight to a call.
 */
#include "microedition/Integer.h"
#include "microedition/JString.h"
#include "microedition/Long.h"
#include "microedition/MathExt.h"
#include "microedition/Utf8.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using midp::ReferenceCountedPointer;
using midp::String;
using testsupport::str;
using testsupport::text;

namespace {

// "héllo" in UTF-8: five characters, six bytes.
std::string const kAccented = "h\xC3\xA9llo";

// The copy is skipped for empty input because an array of length 0 has null data, which memcpy
// must not be given.
midp::array<signed char> bytesOf(std::string const& s) {
    midp::array<signed char> bytes(static_cast<int>(s.size()));
    if (!s.empty()) std::memcpy(bytes.data(), s.data(), s.size());
    return bytes;
}

}  // namespace

TEST(String, HashCodeIsCachedPolynomial) {
    struct Case {
        char const* text;
        // The hash multiplies by 31 and adds the next character: "ab" gives 97 * 31 + 98 = 3105.
        int hash;
    } const cases[] = {{"", 0}, {"a", 97}, {"ab", 97 * 31 + 98}, {"hello", 99162322}};
    for (Case const& c : cases) {
        ReferenceCountedPointer<String> s(new String(c.text));
        EXPECT_EQ(s->hashCode(), c.hash) << c.text;
        // The second call must agree with the first, whether the value is computed again or taken
        // from the cache.
        EXPECT_EQ(s->hashCode(), c.hash) << c.text;
    }
}

TEST(String, HashCodeIsRaceFree) {
    ReferenceCountedPointer<String> s(str(std::string(2000, 'q')));
    // The expected value comes from a separate, equal string. Hashing the shared one here would
    // fill its cache before the threads start and leave nothing to race for.
    int const expected = ReferenceCountedPointer<String>(str(std::string(2000, 'q')))->hashCode();
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start, and each thread writes only its own
    // element, so the results need no lock.
    std::vector<int> seen(8);
    for (int t = 0; t < 8; ++t) threads.emplace_back([&, t] { seen[t] = s->hashCode(); });
    for (auto& thread : threads) thread.join();
    for (int h : seen) EXPECT_EQ(h, expected);
}

TEST(String, AsciiConstructorRejectsNonAscii) {
    EXPECT_EQ(text(new String(kAccented.c_str())), "");
    EXPECT_EQ(text(new String(static_cast<char const*>(nullptr))), "");
    ReferenceCountedPointer<String> decoded(new String(bytesOf(kAccented), "UTF-8"));
    EXPECT_EQ(decoded->length(), 5);
    // The bytes C3 A9 carry the bits 00011 and 101001, which join to 0xE9, so two bytes become one
    // character.
    EXPECT_EQ(decoded->charAt(1), 0xE9);
    // One byte outside ASCII empties the whole result; the valid letters around it are not kept.
    EXPECT_EQ(text(new String(bytesOf(kAccented), "ASCII")), "");
    EXPECT_EQ(text(new String(bytesOf("\xC3"), "UTF-8")), "");  // truncated sequence
}

TEST(String, GetBytesStopsAtFiveHundredTwelveWholeBytes) {
    std::string twoByteChars;
    for (int i = 0; i < 300; ++i) twoByteChars += "\xC3\xA9";
    ReferenceCountedPointer<String> s(str(twoByteChars));
    ASSERT_EQ(s->length(), 300);
    // The text needs 600 bytes, but 256 characters of two bytes fill the limit of 512 exactly.
    EXPECT_EQ(s->getBytes("UTF-8").length, 512);
    EXPECT_EQ(ReferenceCountedPointer<String>(str("\xC3\xA9"))->getBytes("ASCII").length, 0);
    // With a null encoding the two ASCII letters come out and conversion stops at the accented
    // one. The ASCII case above stops at its first character and so gives 0.
    EXPECT_EQ(ReferenceCountedPointer<String>(str("ab\xC3\xA9"))->getBytes(nullptr).length, 2);
    EXPECT_EQ(ReferenceCountedPointer<String>(new String())->getBytes("UTF-8").length, 0);

    // A three-byte character that would straddle the limit is left out whole.
    std::string straddle(511, 'x');
    // This character needs three bytes and only one is left after 511, so the result stays at 511
    // instead of ending in a broken sequence.
    straddle += "\xE2\x82\xAC";
    EXPECT_EQ(ReferenceCountedPointer<String>(str(straddle))->getBytes("UTF-8").length, 511);
}

TEST(String, EqualityForms) {
    ReferenceCountedPointer<String> a(new String("same"));
    EXPECT_TRUE(a->equals(new String("same")));
    EXPECT_FALSE(a->equals(new String("Same")));
    // The casts choose between the String and the C string overload; a bare nullptr would be
    // ambiguous. Null equals no string in either form.
    EXPECT_FALSE(a->equals(static_cast<String*>(nullptr)));
    EXPECT_FALSE(a->equals(static_cast<char const*>(nullptr)));
    EXPECT_TRUE(a->equals("same"));
    ReferenceCountedPointer<String> shared(new String(a.get()));
    // Building a String from another shares the underlying CFString, so the pointers match and not
    // just the text.
    EXPECT_EQ(shared->getCFString(), a->getCFString());
    EXPECT_TRUE(ReferenceCountedPointer<String>(new String())->equals(""));
}

TEST(String, SearchAndSlice) {
    ReferenceCountedPointer<String> s(new String("a/b"));
    // A start position past the end is accepted and the search runs backwards from the last
    // character.
    EXPECT_EQ(s->lastIndexOf('/', 100), 1);
    EXPECT_EQ(s->lastIndexOf('x'), -1);
    EXPECT_EQ(s->indexOf(new String("/b")), 1);
    EXPECT_EQ(s->indexOf(new String("zz")), -1);
    // The range starts at the end of a five-character string and runs past it, which gives an
    // empty string rather than an error.
    EXPECT_EQ(text(ReferenceCountedPointer<String>(new String("hello"))->substring(5, 7)), "");
    EXPECT_EQ(text(ReferenceCountedPointer<String>(new String("hello"))->substring(1, 3)), "el");
}

TEST(String, StartsWithRules) {
    ReferenceCountedPointer<String> s(new String("prefix"));
    EXPECT_TRUE(s->startsWith(new String("pre")));
    EXPECT_TRUE(s->startsWith(new String("fix"), 3));
    // Only "ix" remains from position 4, which is too short to hold "fix".
    EXPECT_FALSE(s->startsWith(new String("fix"), 4));
    EXPECT_FALSE(s->startsWith(new String("prefixes")));
    // An empty string starts with nothing, not even the empty prefix.
    EXPECT_FALSE(ReferenceCountedPointer<String>(new String(""))->startsWith(new String("")));
}

TEST(String, UpperCaseIsLocaleIndependent) {
    EXPECT_EQ(text(ReferenceCountedPointer<String>(str("i \xC3\xA9t\xC3\xA9"))->toUpperCase()),
              "I \xC3\x89T\xC3\x89");
    // Upper case can lengthen a string: six characters become seven. The literal is split because
    // the hex escape would otherwise take in the following e as another digit.
    EXPECT_EQ(text(ReferenceCountedPointer<String>(str("stra\xC3\x9F" "e"))->toUpperCase()),
              "STRASSE");
}

TEST(String, ValueOfAndParseInt) {
    EXPECT_EQ(text(String::valueOf(-42)), "-42");
    // Leading blanks are skipped, a sign is accepted and parsing stops at the first non-digit, so
    // "  12ab" gives 12. No digits give 0, and values outside the int range stop at INT_MAX or
    // INT_MIN instead of wrapping.
    struct Case {
        char const* text;
        int value;
    } const cases[] = {{"  12ab", 12},          {"-7", -7},          {"+3", 3},
                       {"x", 0},                {"", 0},             {"99999999999", INT_MAX},
                       {"-99999999999", INT_MIN}, {"2147483647", INT_MAX}};
    for (Case const& c : cases) EXPECT_EQ(midp::Integer::parseInt(new String(c.text)), c.value) << c.text;
}

TEST(StringBuffer, AppendForms) {
    midp::StringBuffer buffer;
    // append returns the buffer, so calls can be chained. The argument type picks the form: -5 and
    // 7u are written as decimal digits, giving "-57", while the unsigned short is added as one
    // UTF-16 unit.
    buffer.append(new String("n="))->append(-5)->append(7u)->append(' ')->append(
        static_cast<unsigned short>(0x263A));
    EXPECT_EQ(text(buffer.toString()), "n=-57 \xE2\x98\xBA");
    // setLength can only shorten. The buffer holds seven characters, so asking for 10 leaves it as
    // it is, and the later 2 cuts it.
    buffer.setLength(10);
    EXPECT_EQ(buffer.length(), 7);
    buffer.setLength(2);
    EXPECT_EQ(text(buffer.toString()), "n=");

    char small[3];
    // Two characters and the terminator fill the three bytes exactly. With one more character the
    // copy needs four and is refused.
    EXPECT_TRUE(buffer.copyCString(small, sizeof small));
    EXPECT_STREQ(small, "n=");
    buffer.append("x");
    EXPECT_FALSE(buffer.copyCString(small, sizeof small));
}

TEST(StringBuffer, EmptyToStringHasNonNullText) {
    midp::StringBuffer buffer;
    ReferenceCountedPointer<String> s(buffer.toString());
    EXPECT_EQ(s->length(), 0);
    // Core Foundation calls do not accept a null string, so even an untouched buffer has to
    // produce a real one.
    EXPECT_NE(s->getCFString(), nullptr);
}

TEST(Numbers, FixedPointAndMax) {
    // The values are 16.16 fixed point, where 65536 stands for 1.0: 1.5 times 2.0 gives 3.0, or
    // 196608.
    EXPECT_EQ(MathExt::Fmul(98304, 131072), 196608);
    EXPECT_EQ(MathExt::Fdiv(65536, 131072), 32768);
    // -1 divided by 3 is about -21845.33 in these units; rounding down would give -21846.
    EXPECT_EQ(MathExt::Fdiv(-65536, 196608), -21845);  // truncates toward zero
    EXPECT_EQ(midp::Math::max(3, 9), 9);
    EXPECT_FLOAT_EQ(MathExt::atan2(1.0f, 1.0f), 0.78539819f);
    midp::ReferenceCountedPointer<midp::Class> descriptor(
        ReferenceCountedPointer<midp::Long>(new midp::Long(5))->getClass());
    EXPECT_EQ(text(descriptor->getName()), "java.lang.Long");
}

TEST(Utf8, StrictDecoding) {
    struct Case {
        std::string bytes;
        bool valid;
    } const cases[] = {
        {"plain", true},
        {"\xF0\x9F\x98\x80", true},   // outside the basic plane: a surrogate pair
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // an encoded surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xE2\x82", false},          // truncated
        {"\x80", false},              // stray continuation
    };
    for (Case const& c : cases) {
        std::u16string out;
        EXPECT_EQ(midp::utf8::decode(c.bytes, out), c.valid) << c.bytes;
    }
    std::u16string pair;
    ASSERT_TRUE(midp::utf8::decode("\xF0\x9F\x98\x80", pair));
    // A code point above U+FFFF takes two UTF-16 units, and encoding must join them again into one
    // four-byte sequence, not two of three bytes.
    EXPECT_EQ(pair.size(), 2u);
    EXPECT_EQ(midp::utf8::encode(pair), "\xF0\x9F\x98\x80");
}
