#include "report/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/Utf8Text.h"

namespace {

constexpr unsigned kByteSurrogate = 0xDC00;
// Nesting deeper than a report ever has is refused rather than recursed into.
constexpr int kMaxDepth = 16;

void AppendHex4(std::string& out, unsigned value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

// Picks one to four bytes by the code's range. For example, 0xE9 is below 0x800, so it becomes
// 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9. Callers pass at most 0x10FFFF: Hex4 gives at most 0xFFFF,
// and a surrogate pair at most 0x10FFFF.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Succeeds only when one value parses and nothing but blanks follows it. For example, "1 2"
  // fails the at_ check because the second number is left over.
  std::optional<JsonValue> Whole() {
    JsonValue value;
    if (!Value(value, 0)) return std::nullopt;
    SkipBlanks();
    if (at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  void SkipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  // The cursor moves past c only when it matches; the blanks before it are skipped either way.
  bool Take(char c) {
    SkipBlanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // Matches the literal right at the cursor. substr clamps at the end, so a cut-off "tru" simply
  // fails.
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // The first non-blank character picks the kind, and anything that does not open an object,
  // array, string or literal is tried as a number. For false and null, the struct's defaults
  // (boolean false, kind Null) supply the rest.
  bool Value(JsonValue& value, int depth) {
    if (depth > kMaxDepth) return false;
    SkipBlanks();
    if (at_ >= text_.size()) return false;
    switch (text_[at_]) {
      case '{':
        value.kind = JsonValue::Kind::Object;
        return Object(value, depth);
      case '[':
        value.kind = JsonValue::Kind::Array;
        return Array(value, depth);
      case '"':
        value.kind = JsonValue::Kind::String;
        return String(value.text);
      case 't':
        value.kind = JsonValue::Kind::Bool;
        value.boolean = true;
        return Word("true");
      case 'f':
        value.kind = JsonValue::Kind::Bool;
        return Word("false");
      case 'n':
        return Word("null");
      default:
        value.kind = JsonValue::Kind::Number;
        return Number(value.number);
    }
  }

  // Entered with at_ on '{', which it steps over. Members are kept in text order, duplicates
  // included. A comma before '}' fails, since String then meets '}' instead of a quote.
  bool Object(JsonValue& value, int depth) {
    ++at_;
    if (Take('}')) return true;
    do {
      SkipBlanks();
      std::string name;
      JsonValue member;
      if (!String(name) || !Take(':') || !Value(member, depth + 1)) return false;
      value.members.emplace_back(std::move(name), std::move(member));
    } while (Take(','));
    return Take('}');
  }

  bool Array(JsonValue& value, int depth) {
    ++at_;
    if (Take(']')) return true;
    do {
      JsonValue item;
      if (!Value(item, depth + 1)) return false;
      value.items.push_back(std::move(item));
    } while (Take(','));
    return Take(']');
  }

  // from_chars reads with '.' whatever the process locale is. Text such as "inf" or "nan", and
  // values that overflow, are refused.
  bool Number(double& number) {
    // JSON's numbers are a subset of what from_chars reads; a leading "+" is not.
    if (at_ < text_.size() && text_[at_] == '+') return false;
    const char* begin = text_.data() + at_;
    const auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), number);
    if (error != std::errc() || !std::isfinite(number)) return false;
    at_ += static_cast<size_t>(end - begin);
    return true;
  }

  // Needs exactly four hex digits. from_chars stops at a non-digit, e.g. in "12g4", and the end
  // check turns that into failure.
  bool Hex4(unsigned& value) {
    if (at_ + 4 > text_.size()) return false;
    const auto [end, error] =
        std::from_chars(text_.data() + at_, text_.data() + at_ + 4, value, 16);
    if (error != std::errc() || end != text_.data() + at_ + 4) return false;
    at_ += 4;
    return true;
  }

  // Entered on the opening quote; out is appended to, not cleared. A raw byte under 0x20 inside
  // the quotes is refused, and so is text that ends before the closing quote.
  bool String(std::string& out) {
    if (at_ >= text_.size() || text_[at_] != '"') return false;
    ++at_;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char escaped = text_[at_++];
      // The two lists line up by position: 'n' at index 5 maps to a line feed.
      static constexpr std::string_view kFrom = "\"\\/bfnrt";
      static constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
      if (const size_t i = kFrom.find(escaped); i != std::string_view::npos) {
        out += kTo[i];
        continue;
      }
      if (escaped != 'u') return false;
      unsigned code = 0;
      if (!Hex4(code)) return false;
      if (code >= 0xD800 && code <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
        const size_t before = at_;
        at_ += 2;
        unsigned low = 0;
        if (Hex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
          AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
          continue;
        }
        at_ = before;
      }
      // Tested before the general surrogate range, so only the escaped-byte half of the low
      // surrogates is accepted; any other lone surrogate fails the parse.
      if (code >= kByteSurrogate + 0x80 && code <= kByteSurrogate + 0xFF) {
        out += static_cast<char>(code - kByteSurrogate);  // a byte of a name, as written
      } else if (code >= 0xD800 && code <= 0xDFFF) {
        return false;
      } else {
        AppendUtf8(out, code);
      }
    }
    return false;
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    const size_t length = Utf8CharacterLength(text, at);
    if (length == 0) {
      AppendHex4(out, kByteSurrogate + c);
      ++at;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      AppendHex4(out, c);
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out + "\"";
}

// NaN and infinities have no JSON form and become null. So does a value whose fixed text overflows
// the 64-byte buffer, e.g. 1e70.
std::string JsonNumber(double value, int decimals) {
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return error == std::errc() ? std::string(buffer, end) : "null";
}

// Linear scan in member order; with a repeated name, the first one wins.
const JsonValue* JsonValue::Member(std::string_view name) const {
  for (const auto& [key, value] : members) {
    if (key == name) return &value;
  }
  return nullptr;
}

std::optional<JsonValue> ParseJson(std::string_view text) { return Parser(text).Whole(); }
