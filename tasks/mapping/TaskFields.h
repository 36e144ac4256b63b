#pragma once
// Output record fields the task builder derives from a list entry's columns.

#include <optional>
#include <string>
#include <string_view>

// The aspect for the row of ComboAspectRatio: row 1 "4:3", row 2 "16:9"; any other row
// keeps the source's own shape as a decimal rounded to four places in its shortest form
// ("1.3333", "1.7778", "1.5"): the shape it is shown in (`displayAspect`, 0 when not
// known) where that differs from its size in pixels (a DVD's 720x576 shown at 16:9),
// kept between 1:4 and 4:1 (or its stored shape, where that is further out), else its
// "Video Size" (width x height, "640x480" when empty), or "1.3333" when that text is not
// a size.
std::string AspectRatioText(int aspectRow, std::string_view videoSizeColumn,
                            double displayAspect = 0);

// The shape an aspect text of the engine stands for: "4:3", "16:9" or a decimal; none
// for any other text.
std::optional<double> AspectValue(std::string_view aspectText);

// The recording limit for an entry whose "Duration" column says the length is zero or
// unknown (ten hours, in milliseconds); none otherwise, so the whole input is converted.
std::optional<int> RecordingLimitMs(std::string_view durationColumn);
