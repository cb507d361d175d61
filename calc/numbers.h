// Number texts: every number on the run sheet lives as the text of a control.
// These are the only ways the system reads a number from text and writes one back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

// Lenient reading: blanks (space, tab, line feed) are removed wherever they stand,
// then the longest leading number is taken (sign, digits with at most one point,
// exponent with E or D in either case). Text that does not begin with a number reads
// as 0. A number past double precision ("1e999") reads as an infinity, one too small
// for it as 0; every form below then gives no value, so no text ever shows "inf".
double readLenient(std::string_view text);

// Strict reading: the whole text must be one number (same syntax as above),
// blanks allowed only at either end. Empty text, anything else, or a number past
// double precision: no value.
std::optional<double> readStrict(std::string_view text);

// Nearest integer, a tie going to the even one; no value when the result lies
// outside -32768..32767 or the input is not finite (never a wrapped number).
std::optional<std::int16_t> roundToInt16(double value);

// A number as a Single (single precision), rounded to nearest; no value for a
// non-finite number or one that overflows single precision. The one place the
// float limit is written: every conversion of a double to a Single goes through it.
std::optional<float> toSingle(double value);

// Integer text: roundToInt16 written as plain decimal digits.
std::optional<std::string> integerText(double value);

// 7-digit text: rounded to single precision, at most 7 significant digits,
// trailing zeros and point dropped. No value for a non-finite input or one that
// overflows single precision. Plain decimals for 1e-5 <= |v| < 1e7; outside that
// (beyond anything the weather and timing fields reach) an exponent form such as
// 1.234568E+08 or 2.5E-07, which lenient reading reads back.
std::optional<std::string> sevenDigitText(double value);

// 4-decimal text: the nearest ten-thousandth of the exact binary value, a tie
// going to the even last digit, counted in 64 bits. No value when not finite or
// outside the 64-bit count.
std::optional<std::string> fourDecimalText(double value);

// 15-digit text: at most 15 significant digits, trailing zeros and point dropped.
// No value for a non-finite input. Plain decimals for 1e-5 <= |v| < 1e15, otherwise
// the exponent form (1.23456789012346E+15, 1E-300). Zero, also negative zero, is "0".
std::optional<std::string> fifteenDigitText(double value);

// The value as its 15-digit text reads back (the rounding the calculation applies
// between its steps). Non-finite values pass through unchanged.
double round15(double value);

} // namespace calc
