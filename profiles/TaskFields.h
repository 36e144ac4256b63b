#pragma once
// Output record fields the task builder derives from a list entry's columns.

#include <optional>
#include <string>
#include <string_view>

// The aspect for the row of ComboAspectRatio: row 1 "4:3", row 2 "16:9"; any other row
// keeps the entry's own shape, its "Video Size" (width x height, "640x480" when empty) as
// a decimal rounded to four places in its shortest form ("1.3333", "1.7778", "1.5"), or
// "1.3333" when that text is not a size.
std::string AspectRatioText(int aspectRow, std::string_view videoSizeColumn);

// The recording limit for an entry whose "Duration" column says the length is zero or
// unknown (ten hours, in milliseconds); none otherwise, so the whole input is converted.
std::optional<int> RecordingLimitMs(std::string_view durationColumn);
