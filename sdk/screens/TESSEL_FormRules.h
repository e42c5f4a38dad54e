// The rules the sign-up form and the profile settings share for what a player types: the
// password's length, spaces and characters, and how long a field may grow while typing.
// Lengths count UTF-16 units, as the text-field delegate's ranges do. Pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessel_form {

inline constexpr size_t PASSWORD_MIN_LENGTH = 4;
inline constexpr size_t PASSWORD_MAX_LENGTH = 16;
// Typing caps of the fields that have one.
inline constexpr size_t USERNAME_TYPING_LIMIT = 16;
inline constexpr size_t PHONE_TYPING_LIMIT = 21;
inline constexpr size_t TEXT_TYPING_LIMIT = 150;

// What is wrong with a password, the first matching rule in this order.
enum class PasswordProblem { None, Length, Spaces, Characters };

bool isPasswordLengthValid(std::string_view utf8);
PasswordProblem checkPassword(std::string_view utf8);

// The field's length after the replacement takes the place of replacedLength units.
size_t lengthAfterChange(std::string_view current, size_t replacedLength,
                         std::string_view replacement);

// True when the change keeps the field within the limit; Return ("\n") always passes, as it
// ends the editing rather than adding text.
bool acceptsTypedChange(std::string_view current, size_t replacedLength,
                        std::string_view replacement, size_t limit);

// The text without the white space and line ends at either end.
std::string trimmed(std::string_view text);

}  // namespace tessel_form
