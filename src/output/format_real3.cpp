#include "output/format_real3.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace velmora {
namespace {

char g_decimalSeparator = '.';

// Digits d1..d15 and the decimal exponent of |x| rounded to 15 significant
// digits. to_chars is exact and locale-free, unlike printf.
template <class Real>
void FifteenDigits(Real magnitude, char digits[15], int& exponent) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 14);
  // "d.dddddddddddddde[+-]XX"
  digits[0] = text[0];
  for (int i = 1; i < 15; ++i) digits[i] = text[i + 1];
  // The exponent follows the 'e' at text[16]: a sign and at least two digits.
  *result.ptr = '\0';
  exponent = std::atoi(text + 17);
}

template <class Real>
std::string Format(Real x, char separator) {
  if (std::isnan(x)) return "Nan";
  if (std::isinf(x)) return x > 0 ? "+Inf" : "-Inf";

  std::string text;
  if (std::signbit(x) && x != 0) text += '-';
  if (x == 0) return "0";

  char digits[15];
  int e = 0;
  FifteenDigits(std::fabs(x), digits, e);

  // Three digits, the fourth decides: halves go away from zero.
  int d = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
  if (digits[3] >= '5') ++d;
  if (d == 1000) {
    d = 100;
    ++e;
  }
  char three[3] = {static_cast<char>('0' + d / 100), static_cast<char>('0' + d / 10 % 10),
                   static_cast<char>('0' + d % 10)};

  auto appendFraction = [&](std::string& out, const char* fraction, int count) {
    while (count > 0 && fraction[count - 1] == '0') --count;
    if (count > 0) {
      out += separator;
      out.append(fraction, static_cast<size_t>(count));
    }
  };

  if (e >= 3 || e < -5) {
    text += three[0];
    appendFraction(text, three + 1, 2);
    text += 'E';
    if (e < 0) text += '-';
    text += std::to_string(std::abs(e));
  } else if (e >= 0) {
    text.append(three, static_cast<size_t>(e + 1));
    appendFraction(text, three + e + 1, 2 - e);
  } else {
    std::string fraction(static_cast<size_t>(-e - 1), '0');
    fraction.append(three, 3);
    text += '0';
    appendFraction(text, fraction.data(), static_cast<int>(fraction.size()));
  }
  return text;
}

}  // namespace

char DecimalSeparator() { return g_decimalSeparator; }
void SetDecimalSeparator(char separator) { g_decimalSeparator = separator; }

std::string FormatReal3(double x, char separator) { return Format(x, separator); }
std::string FormatReal3(double x) { return Format(x, g_decimalSeparator); }
std::string FormatReal3(long double x, char separator) { return Format(x, separator); }
std::string FormatReal3(long double x) { return Format(x, g_decimalSeparator); }

long long RoundToInteger(double x) {
  // llrint rounds in the mode in force, which is always to nearest, ties to
  // even, in this program.
  return std::llrint(x);
}

}  // namespace velmora
