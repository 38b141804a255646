#pragma once

#include <string>

namespace hoplark {

// The number text of every number printed or written: a space (or "-"), then at most 7
// significant digits, rounded, without trailing zeros after the point and without a 0 before it;
// past 7 digits before the point, or for magnitudes below 1E-06 or with more than 7 digits after
// the point, d.dddddd then "E+" or "E-" and two digits. The space printed after it is not included.
std::string numberText(float value);

}  // namespace hoplark
