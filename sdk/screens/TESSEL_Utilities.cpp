/*
 * Checks typed text against per-field character sets, formats phone numbers, cuts a product id out
 * of a link and builds the sliced back button. UTF-8 input is converted to UTF-16 first, so both
 * families of overloads end in the same test by code point. The back button is the one part with
 * state: its first request loads the pictures into two lists, and later requests reuse them. All
 * the other helpers depend on their arguments alone.
 */
#include "sdk/screens/TESSEL_Utilities.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/core/CoreLog.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::imageNamed;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::LineBreakMode;
using platform::ui::measureText;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::TextAlignment;
using platform::ui::View;

namespace {

// With the alphanumeric flag off, this set alone decides, so digits of other scripts fail the age
// check. The array's closing zero is not part of the view made from it, so an embedded U+0000 is
// refused by all four sets.
constexpr char16_t AGE_EXTRA[] = u"0123456789";
constexpr char16_t USERNAME_EXTRA[] = u"-_";
constexpr char16_t PASSWORD_EXTRA[] = u"'`!@#$%^&*()_={}:;<>+-[]";
constexpr char16_t REALNAME_EXTRA[] = u"-_'.,=+?\\/%\":!@#$^&*()[];<>|`~ ";

// The macro turns the character's category into a single bit, so one AND covers every subcategory
// of letters, marks and numbers. "½", for example, passes as a number although it is not a decimal
// digit.
bool isAlphanumeric(UChar32 c) {
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// Code points one by one: a letter outside the Basic Multilingual Plane is one character of
// its category, where judging its two halves apart would refuse it; a lone half is refused.
bool allIn(std::u16string_view text, std::u16string_view extra, bool alphanumeric) {
    int32_t i = 0;
    int32_t const length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c = 0;
        U16_NEXT(text.data(), i, length, c);
        // U16_NEXT joins a proper pair into one code point and hands back an unpaired half
        // unchanged, so a surrogate seen here is a lone one.
        if (U_IS_SURROGATE(c))
            return false;
        // The range test must come before the cast: U+1002D cut to 16 bits would be 0x002D, the
        // "-" of the user name set.
        bool const listed = c <= 0xFFFF && extra.find(static_cast<char16_t>(c)) != extra.npos;
        if (!listed && !(alphanumeric && isAlphanumeric(c)))
            return false;
    }
    return true;
}

// UTF-16 of well-formed UTF-8; nothing for anything else.
std::optional<std::u16string> toUtf16(std::string_view utf8) {
    std::u16string out;
    int32_t i = 0;
    int32_t const length = static_cast<int32_t>(utf8.size());
    // The ICU macros index with int32_t. A length that does not survive the round trip is refused
    // rather than read with a wrong bound.
    if (static_cast<size_t>(length) != utf8.size())
        return std::nullopt;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<uint8_t const*>(utf8.data()), i, length, c);
        // U8_NEXT reports an ill-formed sequence as a negative value; one such sequence discards
        // the whole text, not just the bad bytes.
        if (c < 0)
            return std::nullopt;
        // Code points above U+FFFF need two units: U+1F600 becomes D83D DE00.
        if (U16_LENGTH(c) == 2) {
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// Unlike toUtf16 this cannot fail: a lone surrogate, which has no well-formed UTF-8, becomes
// U+FFFD. The replacement has to come before the append, because U8_APPEND_UNSAFE checks nothing.
std::string toUtf8(std::u16string_view text) {
    std::string out;
    int32_t i = 0;
    int32_t const length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c = 0;
        U16_NEXT(text.data(), i, length, c);
        if (U_IS_SURROGATE(c))
            c = 0xFFFD;
        uint8_t bytes[U8_MAX_LENGTH];
        int32_t n = 0;
        U8_APPEND_UNSAFE(bytes, n, c);
        out.append(reinterpret_cast<char const*>(bytes), static_cast<size_t>(n));
    }
    return out;
}

// Text that cannot be converted fails the check, while empty text converts to an empty string and
// passes.
bool checkUtf8(std::string_view utf8, std::u16string_view extra, bool alphanumeric) {
    std::optional<std::u16string> const text = toUtf16(utf8);
    return text && allIn(*text, extra, alphanumeric);
}

// Decimal digits of every script count, such as U+0663, but the test sees one UTF-16 unit, so a
// digit outside the Basic Multilingual Plane fails as two surrogates.
bool isDecimalDigit(char16_t c) {
    return u_charType(c) == U_DECIMAL_DIGIT_NUMBER;
}

}  // namespace

TESSEL_Utilities* TESSEL_Utilities::sharedInstance() {
    static TESSEL_Utilities* const shared = new TESSEL_Utilities();
    return shared;
}

bool TESSEL_Utilities::isValidAgeCharacters(std::u16string_view text) const {
    return allIn(text, AGE_EXTRA, false);
}
bool TESSEL_Utilities::isValidUsernameCharacters(std::u16string_view text) const {
    return allIn(text, USERNAME_EXTRA, true);
}
bool TESSEL_Utilities::isValidPasswordCharacters(std::u16string_view text) const {
    return allIn(text, PASSWORD_EXTRA, true);
}
bool TESSEL_Utilities::isValidRealnameCharacters(std::u16string_view text) const {
    return allIn(text, REALNAME_EXTRA, true);
}
bool TESSEL_Utilities::isValidAgeCharacters(std::string_view utf8) const {
    return checkUtf8(utf8, AGE_EXTRA, false);
}
bool TESSEL_Utilities::isValidUsernameCharacters(std::string_view utf8) const {
    return checkUtf8(utf8, USERNAME_EXTRA, true);
}
bool TESSEL_Utilities::isValidPasswordCharacters(std::string_view utf8) const {
    return checkUtf8(utf8, PASSWORD_EXTRA, true);
}
bool TESSEL_Utilities::isValidRealnameCharacters(std::string_view utf8) const {
    return checkUtf8(utf8, REALNAME_EXTRA, true);
}

// The length is counted in UTF-16 units and must be exactly ten. Digits are then trimmed from both
// ends, and the text is accepted only if nothing remains between them.
std::optional<std::string> TESSEL_Utilities::formatPhoneNumber(std::string_view utf8) const {
    std::optional<std::u16string> const text = toUtf16(utf8);
    if (!text || text->size() != 10)
        return std::nullopt;
    // For "12a4b67890" first stops at 2 and last at 5, so "a4b" remains and the number is refused.
    // With ten digits first reaches 10, the second loop does not run and the rest is empty.
    size_t first = 0;
    size_t last = text->size();
    while (first < last && isDecimalDigit((*text)[first]))
        ++first;
    while (last > first && isDecimalDigit((*text)[last - 1]))
        --last;
    std::string const rest = toUtf8(std::u16string_view(*text).substr(first, last - first));
    sdk::PRINT_LOG("Phone Number: %s (char qty:%d), remove numbers: %s (char qty:%d)",
                   std::string(utf8).c_str(), static_cast<int>(text->size()), rest.c_str(),
                   static_cast<int>(last - first));
    if (!rest.empty())
        return std::nullopt;
    // Each unit is known to be a whole digit here, so cutting by index cannot split a surrogate
    // pair. Digits keep their own script.
    std::u16string_view const digits(*text);
    return "(" + toUtf8(digits.substr(0, 3)) + ") " + toUtf8(digits.substr(3, 3)) + "-" +
           toUtf8(digits.substr(6, 4));
}

// The first match counts, wherever it stands in the link, and case matters. "a?productid=x7&b=1"
// gives "x7"; without a "&" the search yields npos and substr takes everything to the end.
std::string TESSEL_Utilities::getProdIdFromUrl(std::string_view link) const {
    constexpr std::string_view KEY = "productid=";
    size_t const found = link.find(KEY);
    if (found == std::string_view::npos)
        return {};
    std::string_view const rest = link.substr(found + KEY.size());
    return std::string(rest.substr(0, rest.find('&')));
}

void TESSEL_Utilities::loadBackImages() {
    if (m_imagesLoaded)
        return;
    // Set before the loading, so a missing picture is not looked up again for each new button.
    m_imagesLoaded = true;
    // A slice that is missing leaves its list short, and the button without pictures.
    for (char const* name :
         {"orange_back_left.png", "orange_back_repeat.png", "orange_back_right.png"}) {
        if (auto image = imageNamed(name))
            backImgsList.push_back(std::move(image));
    }
    for (char const* name :
         {"orange_back_left_reg.png", "orange_back_repeat_reg.png", "orange_back_right_reg.png"}) {
        if (auto image = imageNamed(name))
            backHilightedImgsList.push_back(std::move(image));
    }
}

std::shared_ptr<View> TESSEL_Utilities::getBackButton(std::optional<std::string> const& title,
                                                      Rect frame, bool pressed) {
    loadBackImages();
    Font const font = Font::named("Arial", 11);
    // A missing title is measured as empty text, which leaves the frame's width to decide through
    // the max below.
    Size const measured =
        measureText(title.value_or(""), font, {frame.width, frame.height}, LineBreakMode::WordWrap);
    float const width = std::max(measured.width, frame.width);
    float const height = frame.height;
    auto button = std::make_shared<View>(Rect{0, 0, width, height});
    // Both lists must be complete, whichever state is asked for: the slices are used by position,
    // and a missing one would move the others into the wrong place.
    if (backImgsList.size() == 3 && backHilightedImgsList.size() == 3) {
        auto const& slices = pressed ? backImgsList : backHilightedImgsList;
        auto const imageHeight = [](auto const& image) {
            return static_cast<float>(image->height);
        };
        auto const imageWidth = [](auto const& image) { return static_cast<float>(image->width); };
        // The end slices keep their own width and the middle one fills the gap; each is centred
        // vertically. At width 80 with ends of 10 and 12, the middle runs from 10 to 68.
        float const leftWidth = imageWidth(slices[0]);
        float const rightWidth = imageWidth(slices[2]);
        button->addSubview(std::make_shared<ImageView>(
            Rect{0, (height - imageHeight(slices[0])) / 2, leftWidth, imageHeight(slices[0])},
            slices[0]));
        float const middleRight = width - rightWidth;
        button->addSubview(
            std::make_shared<ImageView>(Rect{leftWidth, (height - imageHeight(slices[1])) / 2,
                                             middleRight - leftWidth, imageHeight(slices[1])},
                                        slices[1]));
        button->addSubview(
            std::make_shared<ImageView>(Rect{middleRight, (height - imageHeight(slices[2])) / 2,
                                             rightWidth, imageHeight(slices[2])},
                                        slices[2]));
    }
    if (title) {
        // The label leaves out the left 7 points, so the centred title stands 3.5 points right of
        // the button's middle.
        auto label = std::make_shared<Label>(Rect{7, 0, width - 7, height}, *title);
        label->setAlignment(TextAlignment::Center);
        label->setFont(font);
        label->setBackgroundColor(Color::clear());
        label->setTextColor(Color::white());
        label->setTag(backButtonLabelTag());
        button->addSubview(std::move(label));
    }
    return button;
}

std::string TESSEL_Utilities::requestUrlText(std::string const& url) {
    size_t const authority = url.find("://");
    if (authority == std::string::npos)
        return url;
    if (url.find_first_of("/?#", authority + 3) == std::string::npos)
        return url + "/";
    return url;
}
