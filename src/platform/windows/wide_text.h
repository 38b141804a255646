#pragma once
// The seam between the program's text, UTF-8 throughout, and the system's wide (UTF-16) calls,
// and the system's own words for one of its error codes.

#include <string>
#include <string_view>

namespace hoplark {

std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);

// The system's message for an error code of GetLastError, in UTF-8, without its line end.
std::string systemMessage(unsigned long error);

// The C library's errno nearest to a system error code, for callers that tell a missing file
// from others (ENOENT) or that speak in the C library's words; EIO for the rest.
int errnoOf(unsigned long error);

}  // namespace hoplark
