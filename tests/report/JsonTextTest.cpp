/*
 * Tests the JSON text helpers as a round trip. JsonString escapes any byte string, and ParseJson
 * must give back exactly those bytes. The parser must also accept ordinary JSON from other writers
 * and refuse anything malformed or followed by more text. JsonNumber writes a fixed count of
 * decimals.
 */
#include <gtest/gtest.h>

#include "report/JsonText.h"

namespace {

// Every text comes back as it went, whatever its bytes: a file name is bytes.
TEST(JsonText, StringsComeBackByteForByte) {
  const struct {
    std::string text;
    std::string written;  // empty: not checked
  } cases[] = {
      {"plain/path.mp4", "\"plain/path.mp4\""},
      {"quote \" and back\\slash", "\"quote \\\" and back\\\\slash\""},
      {"tab\there, line\nend", "\"tab\\u0009here, line\\u000aend\""},
      {"\x1b]0;title\x07", "\"\\u001b]0;title\\u0007\""},
      {"Stra\xc3\x9f"
       "e/\xe6\x97\xa5\xe6\x9c\xac/\xf0\x9f\x8e\xac.mkv",
       ""},
      // Latin-1 bytes, a cut sequence, an overlong slash and an encoded surrogate.
      {"caf\xe9.avi", "\"caf\\udce9.avi\""},
      {"cut \xe6\x97", "\"cut \\udce6\\udc97\""},
      {"\xc0\xaf", "\"\\udcc0\\udcaf\""},
      {"\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
      {"", "\"\""},
  };
  // A case with an empty expected form is checked only by reading it back.
  for (const auto& c : cases) {
    const std::string written = JsonString(c.text);
    if (!c.written.empty()) {
      EXPECT_EQ(written, c.written);
    }
    const std::optional<JsonValue> read = ParseJson(written);
    ASSERT_TRUE(read) << written;
    EXPECT_EQ(read->kind, JsonValue::Kind::String);
    EXPECT_EQ(read->text, c.text) << written;
  }
}

TEST(JsonText, ReadsWhatOthersWriteAndRefusesWhatIsNotJson) {
  const std::optional<JsonValue> value =
      ParseJson(R"( {"a": [1, -2.5e3, true, false, null], "b": {"c": "\u00e9\ud83c\udfac\/"}} )");
  ASSERT_TRUE(value);
  const JsonValue* a = value->Member("a");
  ASSERT_TRUE(a != nullptr);
  ASSERT_EQ(a->items.size(), 5u);
  EXPECT_EQ(a->items[1].number, -2500);
  EXPECT_TRUE(a->items[2].boolean);
  EXPECT_EQ(a->items[4].kind, JsonValue::Kind::Null);
  // The reader joins the escaped surrogate pair into one four-byte UTF-8 character and turns \/
  // into a plain slash.
  EXPECT_EQ(value->Member("b")->Member("c")->text, "\xc3\xa9\xf0\x9f\x8e\xac/");
  // Among the refused inputs are a lone high surrogate escape, a raw tab inside a string, an
  // unknown \x escape, a trailing comma and a second top-level value.
  for (const char* wrong :
       {"", "{", "{\"a\":1", "{\"a\":1}}", "{\"a\" 1}", "[1,]", "+1", "\"tab\there\"", "\"\\x41\"",
        "\"\\ud800\"", "nul", "{\"a\":1} {\"b\":2}", "\"open"}) {
    EXPECT_FALSE(ParseJson(wrong)) << wrong;
  }
}

TEST(JsonText, NumbersIgnoreTheLocalesDecimalMark) {
  EXPECT_EQ(JsonNumber(12.5, 3), "12.500");
  EXPECT_EQ(JsonNumber(-0.25, 1), "-0.2");
  // A non-finite number has no JSON form and is written as null.
  EXPECT_EQ(JsonNumber(1.0 / 0.0, 2), "null");
}

}  // namespace
