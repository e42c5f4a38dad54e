/*
 * Checks passwords and typed changes, counting UTF-16 units although the text arrives as UTF-8.
 * checkPassword builds on isPasswordLengthValid and acceptsTypedChange on lengthAfterChange;
 * nothing is kept between calls.
 */
#include "sdk/screens/TESSEL_FormRules.h"

#include "platform/foundation/UnicodeText.h"
#include "sdk/screens/TESSEL_Utilities.h"

namespace tessel_form {

bool isPasswordLengthValid(std::string_view utf8) {
    // A character beyond U+FFFF counts as two units, so two such emoji already reach the minimum
    // of 4.
    size_t const length = platform::utf16Length(utf8);
    return length >= PASSWORD_MIN_LENGTH && length <= PASSWORD_MAX_LENGTH;
}

PasswordProblem checkPassword(std::string_view utf8) {
    if (!isPasswordLengthValid(utf8))
        return PasswordProblem::Length;
    // Length is judged first: "a b" has 3 units and reports Length, while "ab cd" reports Spaces.
    if (utf8.find(' ') != std::string_view::npos)
        return PasswordProblem::Spaces;
    if (!TESSEL_Utilities::sharedInstance()->isValidPasswordCharacters(utf8))
        return PasswordProblem::Characters;
    return PasswordProblem::None;
}

size_t lengthAfterChange(std::string_view current, size_t replacedLength,
                         std::string_view replacement) {
    size_t const kept = platform::utf16Length(current);
    // A range past the text's end replaces no more than the text holds.
    size_t const replaced = replacedLength < kept ? replacedLength : kept;
    // With 16 units held, 3 replaced and 4 typed this gives 17. The clamp above keeps the unsigned
    // subtraction from wrapping.
    return kept - replaced + platform::utf16Length(replacement);
}

bool acceptsTypedChange(std::string_view current, size_t replacedLength,
                        std::string_view replacement, size_t limit) {
    if (replacement == "\n")
        return true;
    return lengthAfterChange(current, replacedLength, replacement) <= limit;
}

std::string trimmed(std::string_view text) {
    constexpr std::string_view SPACE = " \t\n\r\v\f";
    size_t const first = text.find_first_not_of(SPACE);
    if (first == std::string_view::npos)
        return std::string();
    size_t const last = text.find_last_not_of(SPACE);
    // For " ab " first is 1 and last is 2, so 2 units are kept.
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace tessel_form
