/*
 * Turns a ReportRecord into one JSON line and back. ReportLine builds the line field by field with
 * JsonString and JsonNumber; when it exceeds the byte limit, it shortens only the reason, by a
 * binary search on its length. ParseReportLine reads a line through ParseJson and requires an
 * object with a string input and a known outcome. Every other field falls back to empty, zero or
 * absent when it is missing or of the wrong kind. Times travel as UTC text with milliseconds,
 * converted by UtcTimeText and UtcTimeOfText.
 */
#include "report/ReportLine.h"

#include <cstdio>
#include <ctime>
#include <iterator>

#include "report/JsonText.h"

namespace {

constexpr int kSecondsDecimals = 3;
constexpr int kScoreDecimals = 4;
// Indexed by the ReportOutcome value, so its order must follow the enum's: ReportOutcomeName
// indexes it directly, and ReportOutcomeNamed casts the index back to the enum.
constexpr const char* kOutcomeNames[] = {"done", "failed", "stopped", "skipped"};

// Empty text is written as null, and TextOf reads null back as empty, so the two round-trip as one
// value.
std::string OptionalString(const std::string& text) {
  return text.empty() ? "null" : JsonString(text);
}

// Integers print exactly through to_string, ignoring decimals; other types go through JsonNumber.
template <class T>
std::string OptionalNumber(const std::optional<T>& value, int decimals) {
  if (!value) return "null";
  if constexpr (std::is_integral_v<T>) return std::to_string(*value);
  return JsonNumber(*value, decimals);
}

// The field order is fixed, and quality is written only when present. The trailing '\n' is part of
// the size ReportLine checks against maxBytes.
std::string LineWithReason(const ReportRecord& r, const std::string& reason) {
  std::string line = "{\"input\":" + JsonString(r.input) +
                     ",\"output\":" + OptionalString(r.output) +
                     ",\"format\":" + JsonString(r.format) +
                     ",\"outcome\":" + JsonString(ReportOutcomeName(r.outcome)) +
                     ",\"reason\":" + OptionalString(reason) +
                     ",\"seconds\":" + JsonNumber(r.seconds, kSecondsDecimals) +
                     ",\"input_bytes\":" + OptionalNumber(r.inputBytes, 0) +
                     ",\"output_bytes\":" + OptionalNumber(r.outputBytes, 0) +
                     ",\"duration\":" + OptionalNumber(r.durationSeconds, kSecondsDecimals) +
                     ",\"host\":" + JsonString(r.host) + ",\"shard\":" + OptionalString(r.shard) +
                     ",\"ended\":" + JsonString(UtcTimeText(r.endedUnixMs));
  if (r.quality) {
    line += ",\"quality\":{\"psnr\":" + JsonNumber(r.quality->psnrDb, kScoreDecimals) +
            ",\"ssim\":" + JsonNumber(r.quality->ssim, kScoreDecimals) + "}";
  }
  return line + "}\n";
}

// `text` cut to at most `bytes` bytes, never inside a UTF-8 character.
std::string CutOnCharacter(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Missing members and members of another kind, null included, read as empty.
std::string TextOf(const JsonValue& object, std::string_view name) {
  const JsonValue* value = object.Member(name);
  return value != nullptr && value->kind == JsonValue::Kind::String ? value->text : std::string();
}

std::optional<double> NumberOf(const JsonValue& object, std::string_view name) {
  const JsonValue* value = object.Member(name);
  if (value == nullptr || value->kind != JsonValue::Kind::Number) return std::nullopt;
  return value->number;
}

// The cast drops the fraction toward zero, so 12.9 gives 12.
std::optional<int64_t> BytesOf(const JsonValue& object, std::string_view name) {
  const std::optional<double> number = NumberOf(object, name);
  if (!number) return std::nullopt;
  return static_cast<int64_t>(*number);
}

}  // namespace

// The outcome must be one of the four enumerators; there is no range check.
const char* ReportOutcomeName(ReportOutcome outcome) {
  return kOutcomeNames[static_cast<int>(outcome)];
}

// Exact, case-sensitive match. An unknown name gives no value, and ParseReportLine then drops the
// line.
std::optional<ReportOutcome> ReportOutcomeNamed(const std::string& name) {
  for (size_t i = 0; i < std::size(kOutcomeNames); ++i) {
    if (name == kOutcomeNames[i]) return static_cast<ReportOutcome>(i);
  }
  return std::nullopt;
}

// maxBytes bounds the whole line, line feed included. When the reason is empty, the full line is
// returned whatever its size.
std::string ReportLine(const ReportRecord& record, size_t maxBytes) {
  std::string line = LineWithReason(record, record.reason);
  if (line.size() <= maxBytes || record.reason.empty()) return line;
  // The longest beginning of the reason that fits; escapes make bytes of text longer.
  size_t fits = 0, tooLong = record.reason.size();
  while (tooLong - fits > 1) {
    const size_t middle = fits + (tooLong - fits) / 2;
    if (LineWithReason(record, CutOnCharacter(record.reason, middle)).size() <= maxBytes) {
      fits = middle;
    } else {
      tooLong = middle;
    }
  }
  return LineWithReason(record, CutOnCharacter(record.reason, fits));
}

std::optional<ReportRecord> ParseReportLine(std::string_view line) {
  const std::optional<JsonValue> value = ParseJson(line);
  if (!value || value->kind != JsonValue::Kind::Object) return std::nullopt;
  const std::optional<ReportOutcome> outcome = ReportOutcomeNamed(TextOf(*value, "outcome"));
  const JsonValue* input = value->Member("input");
  if (!outcome || input == nullptr || input->kind != JsonValue::Kind::String) return std::nullopt;
  ReportRecord record;
  record.input = input->text;
  record.outcome = *outcome;
  record.output = TextOf(*value, "output");
  record.format = TextOf(*value, "format");
  record.reason = TextOf(*value, "reason");
  // Seconds and the ended time fall back to 0 when missing, while the byte counts and the duration
  // stay absent.
  record.seconds = NumberOf(*value, "seconds").value_or(0);
  record.inputBytes = BytesOf(*value, "input_bytes");
  record.outputBytes = BytesOf(*value, "output_bytes");
  record.durationSeconds = NumberOf(*value, "duration");
  record.host = TextOf(*value, "host");
  record.shard = TextOf(*value, "shard");
  record.endedUnixMs = UtcTimeOfText(TextOf(*value, "ended")).value_or(0);
  // Quality is set whenever the member is an object; a missing psnr or ssim reads as 0.
  if (const JsonValue* quality = value->Member("quality");
      quality != nullptr && quality->kind == JsonValue::Kind::Object) {
    record.quality = QualityScore{NumberOf(*quality, "psnr").value_or(0),
                                  NumberOf(*quality, "ssim").value_or(0)};
  }
  return record;
}

// ISO 8601 in UTC with milliseconds: for example, 1500 gives 1970-01-01T00:00:01.500Z.
std::string UtcTimeText(int64_t unixMs) {
  const time_t seconds = static_cast<time_t>(unixMs / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                static_cast<int>(unixMs % 1000));
  return text;
}

// %n records how many characters the pattern used, so anything after the Z, such as a trailing
// blank, fails. The widths are maxima, so one-digit fields are accepted too.
std::optional<int64_t> UtcTimeOfText(const std::string& text) {
  std::tm parts{};
  int milliseconds = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ%n", &parts.tm_year, &parts.tm_mon,
                  &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &milliseconds,
                  &used) != 7 ||
      static_cast<size_t>(used) != text.size())
    return std::nullopt;
  // struct tm counts years from 1900 and months from 0, so these undo the offsets UtcTimeText
  // added; timegm then reads the fields as UTC.
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  return static_cast<int64_t>(timegm(&parts)) * 1000 + milliseconds;
}
