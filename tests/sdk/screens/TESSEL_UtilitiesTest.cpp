/*
 * Checks text validation, phone number formatting, product id extraction and the building of a
 * back button. The text checks run on the shared instance, mostly from tables in which a row holds
 * an input and the answers it must give. The button tests need pictures, so their fixture points
 * the global bundle folder at a temporary directory and puts the old folders back afterwards. Each
 * of them then builds a button from a local utilities object and inspects its subviews, whose
 * order is slices first and title last.
 */
#include "sdk/screens/TESSEL_Utilities.h"

#include "platform/foundation/Paths.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

namespace {

// The text is held as UTF-16 so that rows can contain a surrogate without its partner, which
// well-formed UTF-8 cannot express.
struct CharactersCase {
    char const* name;
    std::u16string text;
    bool age, username, password, realname;
};

class UtilitiesCharacters : public testing::TestWithParam<CharactersCase> {};

// A check passes only if no character fails it, which is why the empty text passes all four.
TEST_P(UtilitiesCharacters, EachCheckJudgesEveryCharacter) {
    CharactersCase const& c = GetParam();
    TESSEL_Utilities const& utilities = *TESSEL_Utilities::sharedInstance();
    EXPECT_EQ(utilities.isValidAgeCharacters(c.text), c.age);
    EXPECT_EQ(utilities.isValidUsernameCharacters(c.text), c.username);
    EXPECT_EQ(utilities.isValidPasswordCharacters(c.text), c.password);
    EXPECT_EQ(utilities.isValidRealnameCharacters(c.text), c.realname);
}

// The age check takes ASCII digits only, so digits of other scripts fail it while passing the
// other three. The long symbol rows each fail the opposite check because of a few members:
// PasswordSymbols contains curly brackets, which a real name may not have, and RealnameSymbols
// contains a full stop, a comma and a space, which a password may not have. A single lone
// surrogate fails every check, even next to a good letter.
INSTANTIATE_TEST_SUITE_P(
    Texts, UtilitiesCharacters,
    testing::Values(CharactersCase{"Empty", u"", true, true, true, true},
                    CharactersCase{"AsciiDigits", u"0123456789", true, true, true, true},
                    CharactersCase{"ArabicIndicDigits", u"\u0661\u0662", false, true, true, true},
                    CharactersCase{"LatinLetters", u"Anna", false, true, true, true},
                    CharactersCase{"OtherScripts", u"\u00e9l\u00e8ve\u6771\u4eac\u0416", false,
                                   true, true, true},
                    CharactersCase{"CombiningMark", u"e\u0301", false, true, true, true},
                    CharactersCase{"HyphenAndLowLine", u"a-b_c", false, true, true, true},
                    CharactersCase{"FullStop", u"a.b", false, false, false, true},
                    CharactersCase{"AtSign", u"a@b", false, false, true, true},
                    CharactersCase{"Space", u"a b", false, false, false, true},
                    CharactersCase{"Tilde", u"a~", false, false, false, true},
                    CharactersCase{"VerticalLine", u"a|", false, false, false, true},
                    CharactersCase{"Backslash", u"a\\", false, false, false, true},
                    CharactersCase{"DoubleQuote", u"a\"", false, false, false, true},
                    CharactersCase{"Comma", u"a,", false, false, false, true},
                    CharactersCase{"CurlyBrackets", u"{a}", false, false, true, false},
                    CharactersCase{"PasswordSymbols", u"'`!@#$%^&*()_={}:;<>+-[]", false, false,
                                   true, false},
                    CharactersCase{"RealnameSymbols", u"-_'.,=+?\\/%\":!@#$^&*()[];<>|`~ ", false,
                                   false, false, true},
                    // A letter outside the Basic Multilingual Plane passes as one character.
                    CharactersCase{"AstralLetter", u"\U00010400x", false, true, true, true},
                    CharactersCase{"AstralDigit", u"\U0001D7CE", false, true, true, true},
                    CharactersCase{"Emoji", u"\U0001F600", false, false, false, false},
                    CharactersCase{"LoneLeadSurrogate", std::u16string(u"a") + char16_t(0xD801),
                                   false, false, false, false},
                    CharactersCase{"LoneTrailSurrogate", std::u16string(1, char16_t(0xDC00)) + u"a",
                                   false, false, false, false},
                    CharactersCase{"Control", u"a\n", false, false, false, false}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(Utilities, Utf8TextIsCheckedAsItsCharactersAndIllFormedTextFails) {
    TESSEL_Utilities const& utilities = *TESSEL_Utilities::sharedInstance();
    // Four bytes that form the one letter U+10400, the same as in the AstralLetter row, followed
    // by a plain z.
    EXPECT_TRUE(utilities.isValidUsernameCharacters(std::string_view("\xF0\x90\x90\x80z")));
    // The last byte opens a two-byte sequence that never gets its second byte, so the good letters
    // before it do not help.
    EXPECT_FALSE(utilities.isValidUsernameCharacters(std::string_view("ab\xC3")));
    // These bytes would spell the surrogate U+D800, which UTF-8 does not allow. The real name
    // check is the most lenient about symbols and still refuses them.
    EXPECT_FALSE(utilities.isValidRealnameCharacters(std::string_view("\xED\xA0\x80")));
    EXPECT_TRUE(utilities.isValidAgeCharacters(std::string_view("42")));
    EXPECT_TRUE(utilities.isValidPasswordCharacters(std::string_view("")));
}

// An empty optional means the text was refused, which is different from a formatted but empty
// result.
struct PhoneCase {
    char const* text;
    std::optional<std::string> formatted;
};

class UtilitiesPhone : public testing::TestWithParam<PhoneCase> {};

TEST_P(UtilitiesPhone, TenDigitsAreFormattedAndAnythingElseIsNot) {
    EXPECT_EQ(TESSEL_Utilities::sharedInstance()->formatPhoneNumber(GetParam().text),
              GetParam().formatted);
}

// The ten digits are split three, three and four. Rows with a hyphen, letter or space are also ten
// characters long, so the length alone is not enough. Length is counted in characters and not
// bytes: the row with three two-byte digits has 13 bytes and is accepted. Its literal is split in
// two because a hex escape would otherwise swallow the digits after it.
INSTANTIATE_TEST_SUITE_P(
    Numbers, UtilitiesPhone,
    testing::Values(PhoneCase{"0123456789", "(012) 345-6789"},
                    PhoneCase{"012-456789", std::nullopt}, PhoneCase{"01234567890", std::nullopt},
                    PhoneCase{"012345678", std::nullopt}, PhoneCase{"", std::nullopt},
                    PhoneCase{"a123456789", std::nullopt}, PhoneCase{"0123 56789", std::nullopt},
                    // Decimal digits of another script are digits too.
                    PhoneCase{"\xD9\xA1\xD9\xA2\xD9\xA3"
                              "4567890",
                              "(\xD9\xA1\xD9\xA2\xD9\xA3) 456-7890"},
                    PhoneCase{"\xFF"
                              "123456789",
                              std::nullopt}));

struct LinkCase {
    char const* link;
    char const* id;
};

class UtilitiesLink : public testing::TestWithParam<LinkCase> {};

TEST_P(UtilitiesLink, TheProductIdIsWhatFollowsTheKey) {
    EXPECT_EQ(TESSEL_Utilities::sharedInstance()->getProdIdFromUrl(GetParam().link), GetParam().id);
}

// The id runs from the key to the next ampersand or the end of the text, so
// "productid=1234&src=news" gives 1234. A missing key and an empty value both give an empty
// string, and the key may stand at the very start without any address before it.
INSTANTIATE_TEST_SUITE_P(
    Links, UtilitiesLink,
    testing::Values(LinkCase{"http://store.example/buy?productid=1234&src=news", "1234"},
                    LinkCase{"http://store.example/buy?x=1&productid=1234", "1234"},
                    LinkCase{"http://store.example/buy?x=1", ""}, LinkCase{"productid=", ""},
                    LinkCase{"productid=&a=b", ""}));

// The back button's pictures from a bundle of its own.
class UtilitiesBackButton : public testing::Test {
protected:
    // The current folders are copied before the change, and only the bundle entry is replaced, so
    // the other folders keep working as before.
    UtilitiesBackButton() : m_saved(platform::folders()) {
        platform::Folders folders = m_saved;
        folders.bundle = bundle.path();
        platform::setFolders(folders);
    }
    // Runs before the bundle member is destroyed, so the global setting stops naming the temporary
    // directory while that still exists.
    ~UtilitiesBackButton() override { platform::setFolders(m_saved); }

    // Writes one set of three pictures, all 20 high but of different widths, so that a swapped
    // slice would show up in the frames. The suffix "_reg" gives names such as
    // orange_back_left_reg.png.
    void writeSlices(char const* suffix) {
        for (auto [name, width] : {std::pair{"left", 10}, {"repeat", 2}, {"right", 6}}) {
            std::vector<uint8_t> const png =
                testsupport::encodePng(testsupport::gradientPicture(width, 20, false));
            bundle.write(std::string("orange_back_") + name + suffix + ".png",
                         std::string(png.begin(), png.end()));
        }
    }

    testsupport::TempDir bundle;

private:
    platform::Folders m_saved;
};

TEST_F(UtilitiesBackButton, SlicesStretchAcrossTheFrameWithTheTitleOnTop) {
    writeSlices("");
    writeSlices("_reg");
    TESSEL_Utilities utilities;
    auto button = utilities.getBackButton("Back", {40, 50, 80, 30}, true);
    // Only the size of the requested frame is kept; its origin of 40, 50 is dropped.
    EXPECT_EQ(button->frame(), (Rect{0, 0, 80, 30}));
    // Three slices and the title. Stopping here on a wrong count keeps the indexing below within
    // bounds.
    ASSERT_EQ(button->subviews().size(), 4u);
    EXPECT_EQ(button->subviews()[0]->frame(), (Rect{0, 5, 10, 20}));
    // The side slices keep their widths and the middle one fills the rest: 80 - 10 - 6 = 64,
    // starting at 10. The right slice then starts at 74. Each sits 5 down, since (30 - 20) / 2 =
    // 5.
    EXPECT_EQ(button->subviews()[1]->frame(), (Rect{10, 5, 64, 20}));
    EXPECT_EQ(button->subviews()[2]->frame(), (Rect{74, 5, 6, 20}));
    auto* label = dynamic_cast<Label*>(button->viewWithTag(TESSEL_Utilities::backButtonLabelTag()));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Back");
    // The title starts 7 in and takes the remaining width, 80 - 7 = 73, over the full height.
    EXPECT_EQ(label->frame(), (Rect{7, 0, 73, 30}));
    EXPECT_EQ(label->font(), Font::named("Arial", 11));
    EXPECT_EQ(label->textColor(), Color::white());
}

TEST_F(UtilitiesBackButton, ATitleWiderThanTheFrameStillGetsTheFrameWidth) {
    TESSEL_Utilities utilities;
    auto button = utilities.getBackButton("A title far wider than the narrow frame it is given",
                                          {0, 0, 40, 30}, false);
    EXPECT_EQ(button->frame().width, 40);
    // No pictures in the bundle: only the title.
    ASSERT_EQ(button->subviews().size(), 1u);
    // Without a title no label is added either, so a button with neither pictures nor text has no
    // subviews.
    EXPECT_EQ(utilities.getBackButton(std::nullopt, {0, 0, 40, 30}, false)->subviews().size(), 0u);
}

TEST_F(UtilitiesBackButton, ASliceThatDoesNotDecodeLeavesTheButtonWithoutPictures) {
    writeSlices("");
    writeSlices("_reg");
    // Replaces just the middle "_reg" picture and leaves the other five intact. One bad slice is
    // enough to drop all three, and the single subview left is the title.
    bundle.write("orange_back_repeat_reg.png", "not a picture");
    TESSEL_Utilities utilities;
    EXPECT_EQ(utilities.getBackButton("Back", {0, 0, 80, 30}, true)->subviews().size(), 1u);
}

}  // namespace
