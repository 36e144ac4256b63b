#include "tools/TerminalText.h"

#include "base/Utf8Text.h"

namespace {

// The C1 controls U+0080 to U+009F (CSI, OSC, ...) start with this byte in UTF-8.
constexpr unsigned char kC1Lead = 0xC2, kC1Last = 0x9F;

// Bytes of `text` from `at` that a terminal shows as text: 0 for a byte to escape.
size_t ShownLength(std::string_view text, size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte == '\n' || byte == '\t') return 1;
  if (byte < 0x20 || byte == 0x7F) return 0;
  const size_t length = Utf8CharacterLength(text, at);
  if (length == 2 && byte == kC1Lead && static_cast<unsigned char>(text[at + 1]) <= kC1Last)
    return 0;
  return length;
}

}  // namespace

void WriteTerminalText(std::FILE* stream, std::string_view text) {
  size_t runStart = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t length = ShownLength(text, at);
    if (length > 0) {
      at += length;
      continue;
    }
    std::fwrite(text.data() + runStart, 1, at - runStart, stream);
    std::fprintf(stream, "\\x%02X", static_cast<unsigned char>(text[at]));
    runStart = ++at;
  }
  std::fwrite(text.data() + runStart, 1, text.size() - runStart, stream);
}
