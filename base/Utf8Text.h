#pragma once
// UTF-8 as bytes: telling whole characters from stray bytes, and text that is sure to be
// UTF-8. Texts from files (tags, names) may hold any bytes.

#include <cstddef>
#include <string>
#include <string_view>

// The length in bytes of the UTF-8 character at `at` in `text`, or 0 where the bytes there
// are not one (a stray or cut byte, an overlong form, a surrogate, beyond U+10FFFF).
size_t Utf8CharacterLength(std::string_view text, size_t at);

// `text` with each byte that is not part of a character replaced by U+FFFD, then cut to
// at most `maxBytes` bytes, on a character's edge.
std::string ValidUtf8(std::string_view text, size_t maxBytes);
