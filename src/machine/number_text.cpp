/*
 * Works in two stages: the magnitude is first rounded to a digit string and an exponent, then that
 * pair is laid out in fixed or scientific form. The sign is put in front last, so the helpers
 * handle magnitudes only.
 */
#include "machine/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace hoplark {

namespace {

struct Decimal {
  std::string digits;  // significant digits, no trailing zeros, at least one
  int exponent = 0;    // the value is d.ddd x 10^exponent
};

// The value rounded to seven significant digits.
Decimal sevenDigits(double magnitude) {
  char buffer[32];
  // Rounding can carry into the exponent: 9.99999999 prints as 1.000000e+01. The exponent's sign
  // is at index 9.
  std::snprintf(buffer, sizeof buffer, "%.6e", magnitude);  // d.dddddde+XX
  Decimal d;
  d.digits.push_back(buffer[0]);
  d.digits.append(buffer + 2, 6);
  d.exponent = std::atoi(buffer + 9);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

std::string fixedForm(const Decimal& d) {
  const int n = static_cast<int>(d.digits.size());
  // 0.05 is digits "5" with exponent -2, so one zero goes in between: ".05".
  if (d.exponent < 0) return "." + std::string(-d.exponent - 1, '0') + d.digits;
  std::string whole = d.digits.substr(0, std::min(n, d.exponent + 1));
  // Restores stripped zeros: 1200 is "12" with exponent 3, so two are added.
  whole.append(std::max(0, d.exponent + 1 - n), '0');
  const std::string fraction = n > d.exponent + 1 ? d.digits.substr(d.exponent + 1) : "";
  return fraction.empty() ? whole : whole + "." + fraction;
}

std::string scientificForm(const Decimal& d) {
  std::string text(1, d.digits[0]);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", d.exponent < 0 ? '-' : '+',
                std::abs(d.exponent));
  return text + exponent;
}

}  // namespace

std::string numberText(float value) {
  if (value == 0 || std::isnan(value)) return " 0";
  const std::string sign = value < 0 ? "-" : " ";
  const Decimal d = sevenDigits(std::fabs(static_cast<double>(value)));
  // 0.0000015 needs 7 places and stays fixed; 0.00000123 needs 8 and becomes 1.23E-06.
  const int digitsAfterPoint = static_cast<int>(d.digits.size()) - 1 - d.exponent;
  const bool fixed = d.exponent < 7 && d.exponent > -7 && digitsAfterPoint <= 7;
  return sign + (fixed ? fixedForm(d) : scientificForm(d));
}

}  // namespace hoplark
