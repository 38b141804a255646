#include "app/message_text.h"

namespace hoplark {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0. C1 control codes
// (U+0080 to U+009F) count as malformed: some terminals obey them as escapes.
std::size_t utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    if (lead == 0xC2) low = 0xA0;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

std::string escaped(unsigned char byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  return {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
}

}  // namespace

std::string shownText(std::string_view text, std::size_t longest) {
  std::string shown;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte >= 0x20 && byte < 0x7f ? 1
                               : byte >= 0x80              ? utf8Length(text.substr(i))
                                                           : 0;
    const std::string piece = length > 0 ? std::string(text.substr(i, length)) : escaped(byte);
    const std::size_t width = length > 0 ? 1 : piece.size();
    if (characters + width > longest) return shown + "...";
    shown += piece;
    characters += width;
    i += length > 0 ? length : 1;
  }
  return shown;
}

}  // namespace hoplark
