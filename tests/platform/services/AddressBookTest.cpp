// The address book over a vCard file: the fields of 3.0 and 4.0 cards however exporters fold
// and encode them, damaged files read as far as they go, people sorted by name under the
// user's collation, and the file setting.
#include "microedition/Utf8.h"
#include "platform/foundation/Locale.h"
#include "platform/services/AddressBook.h"
#include "support/FuzzRuns.h"
#include "support/TempDir.h"
#include "support/VCardFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::AddressBookPerson;
using testsupport::PhotoEncoding;
using testsupport::VCardContact;
using testsupport::VCardStyle;
using testsupport::VCardVersion;
using std::string_literals::operator""s;

// Checks the path from vCard text to a sorted list of people. Cards generated by
// testsupport::vCardText or written by hand go through platform::readVCards, which keeps file
// order, and the result is compared field by field; three parameterized suites cover export
// styles, odd single cards and damaged files. Separate tests cover sortPeopleByName and
// addressBookPeople, which finds its file through an environment variable. A seeded fuzz loop then
// sends damaged books through reading and sorting together.
std::vector<uint8_t> everyByte() {
    std::vector<uint8_t> bytes(256);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

// Compares every field, so a caller that leaves out the image also asserts that the card yielded
// no picture.
void expectPerson(AddressBookPerson const& person, std::string const& first,
                  std::string const& last, std::vector<std::string> const& emails,
                  std::vector<std::string> const& phones, std::vector<uint8_t> const& image = {}) {
    EXPECT_EQ(person.firstName, first);
    EXPECT_EQ(person.lastName, last);
    EXPECT_EQ(person.emails, emails);
    EXPECT_EQ(person.phones, phones);
    EXPECT_EQ(person.imageData, image);
}

// The name becomes the suffix of the test's name, so it must be unique within the suite and hold
// only characters googletest accepts there, such as letters and digits.
struct StyleCase {
    char const* name;
    VCardStyle style;
};

class AddressBookStyles : public testing::TestWithParam<StyleCase> {};

// Names with escapes and multi-byte characters, a picture of every byte value, a card named
// only by its formatted name: whatever the version, folding and encoding, they read back whole.
TEST_P(AddressBookStyles, ReadsEveryFieldBack) {
    std::vector<VCardContact> contacts(3);
    contacts[0].firstName = "Zoë";
    contacts[0].lastName = "Ångström";
    contacts[0].emails = {"zoe@example.com", "zoe.work@example.com"};
    contacts[0].phones = {"+1 555 0100"};
    contacts[0].photo = everyByte();
    // Comma, semicolon and backslash all have a meaning in vCard text, so this name survives only
    // if writing escapes them and reading undoes it. The value ends in a single backslash.
    contacts[1].lastName = "O,Brien; Jr\\";
    contacts[1].phones = {"0123", "4567"};
    // With no first or last name set, the reader has only the formatted name to go by; the whole
    // of it is expected back as the first name, with the last name empty.
    contacts[2].formattedName = "Nobody Named";
    contacts[2].emails = {"nobody@example.com"};

    // The checks below go by index, which works because people come back in the order of their
    // cards and are not sorted here.
    std::vector<AddressBookPerson> const people =
        platform::readVCards(testsupport::vCardText(contacts, GetParam().style));
    ASSERT_EQ(people.size(), 3u);
    expectPerson(people[0], "Zoë", "Ångström", contacts[0].emails, contacts[0].phones, everyByte());
    expectPerson(people[1], "", "O,Brien; Jr\\", {}, contacts[1].phones);
    expectPerson(people[2], "Nobody Named", "", contacts[2].emails, {});
}

// A fold width of 0 leaves lines unfolded. The line end defaults to CRLF, so only cases that want
// bare line feeds name it.
VCardStyle style(VCardVersion version, PhotoEncoding photo, size_t foldWidth,
                 char const* lineEnd = "\r\n") {
    return {version, photo, foldWidth, lineEnd};
}

// Each case changes the version, the picture encoding, the fold width or the line end while the
// contacts stay the same, so a single failing case points at the style that broke.
INSTANTIATE_TEST_SUITE_P(
    Versions, AddressBookStyles,
    testing::Values(
        StyleCase{"V3Base64", style(VCardVersion::V3, PhotoEncoding::Base64, 75)},
        StyleCase{"V4DataUri", style(VCardVersion::V4, PhotoEncoding::Base64, 75)},
        StyleCase{"V3QuotedPrintable", style(VCardVersion::V3, PhotoEncoding::QuotedPrintable, 75)},
        StyleCase{"V4UnfoldedLineFeeds", style(VCardVersion::V4, PhotoEncoding::Base64, 0, "\n")},
        // Folds every few bytes, through the middle of UTF-8 characters.
        StyleCase{"V3FoldedInsideCharacters",
                  style(VCardVersion::V3, PhotoEncoding::QuotedPrintable, 7)}),
    [](testing::TestParamInfo<StyleCase> const& info) { return std::string(info.param.name); });

// One hand-written card and what it must read as. The text is a C string and so cannot hold a zero
// byte; DamageCase uses std::string for that.
struct CardCase {
    char const* name;
    char const* text;
    char const* first;
    char const* last;
    std::vector<std::string> emails;
    std::vector<std::string> phones;
    std::vector<uint8_t> image;
};

// Googletest finds this overload by the argument's type, so it has to stay in the same namespace
// as CardCase. Without it a failure would print the struct as raw bytes.
void PrintTo(CardCase const& card, std::ostream* out) {
    *out << card.name;
}

class AddressBookCards : public testing::TestWithParam<CardCase> {};

// Every text holds exactly one card; the size check must stop the test before people[0] is
// touched.
TEST_P(AddressBookCards, ReadsTheCardAsExportersWriteIt) {
    std::vector<AddressBookPerson> const people = platform::readVCards(GetParam().text);
    ASSERT_EQ(people.size(), 1u);
    expectPerson(people[0], GetParam().first, GetParam().last, GetParam().emails, GetParam().phones,
                 GetParam().image);
}

// N lists the last name first, so "Doe;Jane" gives first name Jane. The soft break in "Ann=" and
// "a Lee" joins to "Anna Lee", with no space added. An empty EMAIL is dropped, spaces around an
// address are trimmed, and "tel:+44-20" loses its scheme. After an undecodable picture the next
// PHOTO is still used, so "AQI=" yields the bytes 1 and 2. A stray 0xFF, or a 0xC3 without its
// second byte, becomes U+FFFD, written EF BF BD in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Fields, AddressBookCards,
    testing::Values(
        CardCase{"GroupsAndLowerCase",
                 "begin:vcard\nitem1.email;type=pref:a@b.example\nn:Doe;Jane\nend:vcard\n",
                 "Jane",
                 "Doe",
                 {"a@b.example"},
                 {},
                 {}},
        CardCase{"QuotedParameterWithColon",
                 "BEGIN:VCARD\r\nEMAIL;X-LABEL=\"home:main\":q@r.example\r\nEND:VCARD\r\n",
                 "",
                 "",
                 {"q@r.example"},
                 {},
                 {}},
        CardCase{"Version21Encodings",
                 "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:"
                 "M=C3=BCller;J=C3=BCrgen\r\nPHOTO;JPEG;BASE64:AAEC\r\nEND:VCARD\r\n",
                 "Jürgen",
                 "Müller",
                 {},
                 {},
                 {0, 1, 2}},
        CardCase{"QuotedPrintableSoftBreak",
                 "BEGIN:VCARD\r\nFN;ENCODING=QUOTED-PRINTABLE:Ann=\r\na Lee\r\nEND:VCARD\r\n",
                 "Anna Lee",
                 "",
                 {},
                 {},
                 {}},
        CardCase{"FirstValueEmptyIsLeftOut",
                 "BEGIN:VCARD\r\nN:Solo;;;;\r\nEMAIL:\r\nEMAIL: real@x.example \r\n"
                 "TEL;VALUE=uri:tel:+44-20\r\nEND:VCARD\r\n",
                 "",
                 "Solo",
                 {"real@x.example"},
                 {"+44-20"},
                 {}},
        CardCase{"PictureByAddressIsNotFetched",
                 "BEGIN:VCARD\r\nN:Web;Pic\r\nPHOTO;VALUE=uri:http://example.com/p.jpg\r\n"
                 "END:VCARD\r\n",
                 "Pic",
                 "Web",
                 {},
                 {},
                 {}},
        CardCase{"DamagedPictureKeepsTheRest",
                 "BEGIN:VCARD\r\nPHOTO;ENCODING=b:@@@@\r\nEMAIL:e@x.example\r\n"
                 "PHOTO;ENCODING=b:AQI=\r\nEND:VCARD\r\n",
                 "",
                 "",
                 {"e@x.example"},
                 {},
                 {1, 2}},
        CardCase{"PercentEncodedDataUri",
                 "BEGIN:VCARD\r\nPHOTO:data:image/png,%00%FFab\r\nEND:VCARD\r\n",
                 "",
                 "",
                 {},
                 {},
                 {0, 0xFF, 'a', 'b'}},
        CardCase{"IllFormedUtf8Replaced",
                 "BEGIN:VCARD\r\nN:Bad\xFF;\xC3\r\nEND:VCARD\r\n",
                 "\xEF\xBF\xBD",
                 "Bad\xEF\xBF\xBD",
                 {},
                 {},
                 {}}),
    [](testing::TestParamInfo<CardCase> const& info) { return std::string(info.param.name); });

// The two lists run in parallel with one entry per expected person, in file order. Counting
// e-mails shows which lines of a damaged card were kept.
struct DamageCase {
    char const* name;
    std::string text;
    std::vector<std::string> lastNames;
    std::vector<size_t> emailCounts;
};

void PrintTo(DamageCase const& damage, std::ostream* out) {
    *out << damage.name;
}

class AddressBookDamage : public testing::TestWithParam<DamageCase> {};

// Comparing whole lists also catches a person too many or too few, and keeps the empty cases valid
// because nothing is indexed.
TEST_P(AddressBookDamage, ReadsAsFarAsItGoes) {
    std::vector<AddressBookPerson> const people = platform::readVCards(GetParam().text);
    std::vector<std::string> lastNames;
    std::vector<size_t> emailCounts;
    for (AddressBookPerson const& person : people) {
        lastNames.push_back(person.lastName);
        emailCounts.push_back(person.emails.size());
    }
    EXPECT_EQ(lastNames, GetParam().lastNames);
    EXPECT_EQ(emailCounts, GetParam().emailCounts);
}

// An intact card that reads as last name "Whole" with one e-mail. Placed before or after damage,
// it shows that the damage does not spread to its neighbours.
std::string const WHOLE_CARD = "BEGIN:VCARD\r\nN:Whole;W\r\nEMAIL:w@x.example\r\nEND:VCARD\r\n";

// In the cut file the N line is complete and kept but the last EMAIL has no line end, hence counts
// of 1 and 0. A new BEGIN closes a card left open, so Open keeps its e-mail and Whole is still
// read. An EMAIL and an END outside any card create nobody. The s suffix on the garbage matters:
// it starts with a zero byte, and as a plain literal it would add nothing.
INSTANTIATE_TEST_SUITE_P(
    Files, AddressBookDamage,
    testing::Values(
        // The e-mail the end of the file cuts may be incomplete: it is left out.
        DamageCase{"CutInsideACard",
                   WHOLE_CARD + "BEGIN:VCARD\r\nN:Cut;C\r\nEMAIL:c@x.exa",
                   {"Whole", "Cut"},
                   {1, 0}},
        DamageCase{"EndMissingBeforeTheNextCard",
                   "BEGIN:VCARD\r\nN:Open;O\r\nEMAIL:o@x.example\r\n" + WHOLE_CARD,
                   {"Open", "Whole"},
                   {1, 1}},
        DamageCase{"GarbageBetweenCards",
                   WHOLE_CARD + "\0\x01\xFEjunk\r\nno colon\r\nEMAIL:stray@x\r\n"s +
                       "END:VCARD\r\n" + WHOLE_CARD,
                   {"Whole", "Whole"},
                   {1, 1}},
        DamageCase{"NoCardAtAll", "hello\r\nworld", {}, {}}, DamageCase{"EmptyFile", "", {}, {}}),
    [](testing::TestParamInfo<DamageCase> const& info) { return std::string(info.param.name); });

AddressBookPerson named(std::string first, std::string last) {
    AddressBookPerson person;
    person.firstName = std::move(first);
    person.lastName = std::move(last);
    return person;
}

// Last name, then first name, by the language's collation (accented letters beside their base
// letter, case not first); people named by neither come last in their own order.
TEST(AddressBook, SortsByLastThenFirstNameUnderCollation) {
    // The sort takes no language argument and follows this shared setting, so the expected order
    // holds only while it is in force.
    platform::setPreferredLanguage("en");
    std::vector<AddressBookPerson> people = {
        named("", ""),         named("émile", "Brun"), named("Carl", ""),
        named("Zoë", "adams"), named("Anna", "Brun"),  named("Ben", "Ávila"),
    };
    // Two people without names look the same in the order list; this e-mail and the phone number
    // below tell them apart after sorting.
    people[0].emails = {"first@nameless.example"};
    AddressBookPerson second = named("", "");
    second.phones = {"999"};
    // Puts the second nameless person at index 2, after the first at index 0 but with named people
    // on both sides, so the sort has to move both.
    people.insert(people.begin() + 2, second);

    platform::sortPeopleByName(people);
    std::vector<std::string> order;
    for (AddressBookPerson const& person : people)
        order.push_back(person.firstName + "/" + person.lastName);
    // Plain byte order would fail here: "Brun" would come before "adams" because capitals have
    // smaller codes, and "Ávila" would come after both because its first byte is 0xC3. Anna
    // precedes émile by first name within Brun, and Carl, who has no last name, still comes before
    // the nameless.
    EXPECT_EQ(order, (std::vector<std::string>{"Zoë/adams", "Ben/Ávila", "Anna/Brun", "émile/Brun",
                                               "Carl/", "/", "/"}));
    // The nameless pair keeps its input order, so the sort must be stable for people it cannot
    // tell apart.
    EXPECT_EQ(people[5].emails, std::vector<std::string>{"first@nameless.example"});
    EXPECT_EQ(people[6].phones, std::vector<std::string>{"999"});
    // Keeps the English setting from carrying over into tests that run later in the same process.
    platform::setPreferredLanguage("");
}

// The file the setting names is read and sorted; a missing or unreadable one is an empty book
// with one log line, and no setting is an empty book without one.
TEST(AddressBook, FileSettingAndUnreadableFiles) {
    testsupport::TempDir dir;
    std::vector<VCardContact> contacts(2);
    // Zed is written before Ames, so finding Ames first below proves that addressBookPeople sorts,
    // which readVCards alone does not.
    contacts[0].firstName = "Bea";
    contacts[0].lastName = "Zed";
    contacts[1].firstName = "Al";
    contacts[1].lastName = "Ames";
    std::string const file = dir.write("contacts.vcf", testsupport::vCardText(contacts));

    // The variable may be inherited from the environment the tests run in, so it is removed before
    // the case without a setting is checked.
    unsetenv("SKYVAULT_ADDRESS_BOOK");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(platform::addressBookPeople().empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // The last argument makes setenv replace an existing value, which the loop below depends on
    // when it changes the path.
    setenv("SKYVAULT_ADDRESS_BOOK", file.c_str(), 1);
    std::vector<AddressBookPerson> const people = platform::addressBookPeople();
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0].lastName, "Ames");
    EXPECT_EQ(people[1].lastName, "Zed");

    // Two different failures: a name that does not exist, and a directory, which exists but cannot
    // be read as a file.
    for (std::string const& unreadable : {dir.file("missing.vcf"), dir.path()}) {
        setenv("SKYVAULT_ADDRESS_BOOK", unreadable.c_str(), 1);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(platform::addressBookPeople().empty());
        std::string const log = testing::internal::GetCapturedStderr();
        // Counting line ends checks for exactly one log line; the text is attached so that a
        // failure shows what was logged.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("Address book"), std::string::npos) << log;
    }
    unsetenv("SKYVAULT_ADDRESS_BOOK");
}

// Only the success of the decoding counts; the UTF-16 result is thrown away.
bool isUtf8(std::string const& text) {
    std::u16string wide;
    return midp::utf8::decode(text, wide);
}

// Seeded damage to exported books of every style: nothing crashes, and every text read is
// well-formed UTF-8 for the strict readers downstream.
TEST(AddressBookFuzz, DamagedBooksReadAsWellFormedPeople) {
    std::vector<VCardContact> contacts = testsupport::numberedContacts(3, 40);
    // Gives the damage a two-byte character to split, so that broken UTF-8 can arise in a name.
    contacts[1].firstName = "Zoë";
    std::vector<std::vector<uint8_t>> seeds;
    for (VCardStyle const& seedStyle : {style(VCardVersion::V3, PhotoEncoding::Base64, 75),
                                        style(VCardVersion::V4, PhotoEncoding::Base64, 20, "\n"),
                                        style(VCardVersion::V3, PhotoEncoding::QuotedPrintable, 9)})
        seeds.push_back(testsupport::bytesOf(testsupport::vCardText(contacts, seedStyle)));

    // The fixed seed makes the generator produce the same sequence each time, so a failing run can
    // be repeated.
    std::mt19937 random(20261216);
    auto const inTime = testsupport::deadlineIn(3);
    // Takes the three seeds in turn, at most 200 runs each. The deadline can end the loop sooner,
    // so the number of runs depends on the machine's speed.
    for (size_t run = 0; run < 600 && inTime(); ++run) {
        std::vector<uint8_t> const damaged =
            testsupport::mutate(seeds[run % seeds.size()], {}, random);
        // Passes the length explicitly because damaged data may contain zero bytes. The view does
        // not own them, so damaged has to live until reading is done.
        std::vector<AddressBookPerson> people = platform::readVCards(
            std::string_view(reinterpret_cast<char const*>(damaged.data()), damaged.size()));
        // Sorting is part of the test: the collation has to cope with whatever names the damage
        // leaves behind.
        platform::sortPeopleByName(people);
        // Checks just the text fields; picture data is arbitrary bytes and has no encoding to
        // keep.
        for (AddressBookPerson const& person : people) {
            EXPECT_TRUE(isUtf8(person.firstName));
            EXPECT_TRUE(isUtf8(person.lastName));
            for (std::string const& value : person.emails)
                EXPECT_TRUE(isUtf8(value));
            for (std::string const& value : person.phones)
                EXPECT_TRUE(isUtf8(value));
        }
    }
}

}  // namespace
