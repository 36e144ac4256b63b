/*
 * Checks UTF-8 one character at a time against a table of lead bytes and the second bytes they
 * accept. ValidUtf8 copies text with each invalid byte replaced by the replacement character. It
 * stops before any character that would take the result past a byte limit.
 */
#include "base/Utf8Text.h"

#include <algorithm>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct Lead {
  unsigned char first, last;  // the lead bytes of this length
  size_t length;
  unsigned char secondMin, secondMax;  // where the second byte is narrower than 80..BF
};

// Lead bytes and the second bytes they take, as RFC 3629 lists them.
constexpr Lead kLeads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

bool Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

size_t Utf8CharacterLength(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  const auto first = static_cast<unsigned char>(text[at]);
  if (first < 0x80) return 1;
  for (const Lead& lead : kLeads) {
    if (first < lead.first || first > lead.last) continue;
    // Too few bytes left for the length the lead byte claims counts as invalid, so nothing is read
    // past the end.
    if (text.size() - at < lead.length) return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    // The second byte must fall in the lead's own range; any later bytes need only be continuation
    // bytes.
    if (second < lead.secondMin || second > lead.secondMax) return 0;
    for (size_t k = 2; k < lead.length; ++k) {
      if (!Continuation(static_cast<unsigned char>(text[at + k]))) return 0;
    }
    return lead.length;
  }
  // A byte that matches no lead is invalid.
  return 0;
}

std::string ValidUtf8(std::string_view text, size_t maxBytes) {
  std::string valid;
  valid.reserve(std::min(text.size(), maxBytes));
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8CharacterLength(text, at);
    const std::string_view character = length == 0 ? kReplacement : text.substr(at, length);
    // Stopping, rather than cutting a character, keeps the result within maxBytes. Below 3 bytes,
    // even a replacement does not fit.
    if (valid.size() + character.size() > maxBytes) break;
    valid += character;
    // An invalid byte advances by one, so each bad byte gets its own replacement: "a\xFFb" becomes
    // a, the replacement, then b.
    at += length == 0 ? 1 : length;
  }
  return valid;
}
