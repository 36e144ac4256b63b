#pragma once
// The small part of JSON the run report needs: strings and numbers written, and one
// value (objects, arrays, strings, numbers, true, false, null) read back.
//
// File names on Linux are bytes, not always UTF-8. A byte that is not part of valid
// UTF-8 is written as the lone surrogate \udc80-\udcff (the byte plus 0xdc00, as
// Python's "surrogateescape" does) and read back as that byte, so every path survives
// the trip.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// `text` as a JSON string, quotes included.
std::string JsonString(std::string_view text);
// `value` with `decimals` digits after the point, in the C locale's form ("12.500").
std::string JsonNumber(double value, int decimals);

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;                            // Array
  std::vector<std::pair<std::string, JsonValue>> members;  // Object, in their order

  // The member `name` of an object; nullptr when it has none.
  const JsonValue* Member(std::string_view name) const;
};

// The one value `text` holds (blanks around it allowed); none when it is not valid JSON
// or holds more than one value.
std::optional<JsonValue> ParseJson(std::string_view text);
