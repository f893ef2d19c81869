// Three significant digits in general format: the form of every non-integer
// figure the program prints (times, rates, the clock's GHz).
#pragma once

#include <string>

namespace velmora {

// The separator read from the user's settings at start-up ('.' until then).
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// "Nan", "+Inf", "-Inf"; otherwise three significant digits, halves away from
// zero, after a first rounding to 15 significant digits (so 0.3445, stored a
// little below it, still prints as 0.345). Fixed form for 1e-5 <= |x| < 999.5,
// exponent form ("1.23E3", "1E-6") outside; trailing zeros dropped.
std::string FormatReal3(double x, char separator);
std::string FormatReal3(double x);

// The i386 profiles hand the rate figure over in x87 extended precision; it is
// pre-rounded to the same 15 digits.
std::string FormatReal3(long double x, char separator);
std::string FormatReal3(long double x);

// round(x): nearest integer, an exact half to the even neighbour.
long long RoundToInteger(double x);

}  // namespace velmora
