#pragma once
// How a dialog's number field is read: the text is a whole number in decimal digits,
// with blanks (spaces and tabs) allowed before and after it and, for a signed field, one
// '+' or '-' in front; anything else, an empty text or a number the field cannot hold is
// refused with the field's message, and the field keeps its old value.

#include <cstdint>
#include <string_view>

// The messages of a refused signed and unsigned field.
constexpr const char kNotAnIntegerText[] = "Please enter an integer.";
constexpr const char kNotAPositiveIntegerText[] = "Please enter a positive integer.";

// A signed 32-bit field. False (value untouched) when the text is refused.
bool ReadSignedText(std::string_view text, std::int32_t& value);

// An unsigned 32-bit field: no sign at all. False (value untouched) when refused.
bool ReadUnsignedText(std::string_view text, std::uint32_t& value);
