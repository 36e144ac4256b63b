#pragma once
// Lower-casing of settings texts, which are plain ASCII names ("H264", "MP3", "Auto").

#include <string>
#include <string_view>

inline std::string AsciiLower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}
