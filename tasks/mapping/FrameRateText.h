#pragma once
// Values the task builder takes from the settings for every output format.

#include <optional>
#include <string>
#include <string_view>

#include "base/FrameRates.h"
#include "profiles/settings/SettingsModel.h"

// Frame rate option text: "Auto" in any case and with any surrounding blanks gives "25"
// (the task builder puts the source's rate in its place where it knows it);
// "Same as Source" an empty text, which keeps the source's rate; any other text is cut at its first
// blank ("29.97 fps" gives "29.97", "23.976 fps [NTSC]" gives "23.976"), and an empty box gives an
// empty text, which sets no rate.
std::string FrameRateText(std::string_view boxText);
std::string FrameRateText(const SettingsModel& model);

// The rate FrameRateText stands for, read once here: a whole or decimal number of
// pictures per second as an exact fraction ("29.97" gives 2997/100). None for an empty
// text, and for one that is not such a number (the engine is then given the text, and
// says what is wrong with it).
std::optional<FrameRate> FrameRateOfText(std::string_view rateText);

// The box leaves the rate to the program: "Auto" in any case, with any surrounding blanks.
bool IsAutoFrameRate(std::string_view boxText);
