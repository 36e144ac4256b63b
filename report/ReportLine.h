#pragma once
// A report record as one line of JSON and back. Its members, in this order: "input",
// "output", "format", "outcome", "reason", "seconds", "input_bytes", "output_bytes",
// "duration", "host", "shard", "ended" (UTC, ISO 8601, to the millisecond), and
// "quality" {"psnr", "ssim"} where measured. Unknown values are null.

#include <optional>
#include <string>
#include <string_view>

#include "report/ReportRecord.h"

// The record's line, ending in a line feed. Where the line would be longer than
// `maxBytes`, the reason is cut (on a character) so that it fits, if it can.
std::string ReportLine(const ReportRecord& record, size_t maxBytes);

// The record a line holds (without its line feed); none for a line that is not one, such
// as the torn end of a file whose writer was killed. Members it does not know are passed
// over.
std::optional<ReportRecord> ParseReportLine(std::string_view line);

// `unixMs` as "2025-03-04T05:06:07.089Z"; the reverse gives none for another form.
std::string UtcTimeText(int64_t unixMs);
std::optional<int64_t> UtcTimeOfText(const std::string& text);
