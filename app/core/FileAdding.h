#pragma once
// Adding media files to the file list: each file is probed and becomes a checked entry
// with its frame size, frame rate and duration; a file the probe cannot open is listed
// too, marked "Error".

#include <functional>
#include <string>
#include <vector>

#include "media/AVProbe.h"
#include "profiles/FileList.h"

// Seconds as hours, minutes and seconds, each at least two digits, with `separator`
// between them (3725 gives 01:02:05, 100 hours 100:00:00). A negative length gives a text
// with "-" in it; a length too large to count in minutes gives "Unknown".
std::string FormatDuration(char separator, double seconds);

// A frame rate rounded to two decimals in its shortest form with `decimalPoint`
// (30000/1001 gives 29.97, 25/1 gives 25); " " when the rate is undefined.
std::string FrameRateColumnText(int numerator, int denominator, char decimalPoint);

// The user's decimal separator, from the environment's locale; "." when it has none.
char UserDecimalPoint();

// Probes `path` and appends its entry; returns the entry's index. Throws what the probe
// throws when the media libraries are not loaded.
int AddFileEntry(FileList& list, TAVProbe& probe, const std::string& path,
                 const std::string& outputLabel, char decimalPoint);

// Adds `paths` in order; `afterEach` runs with each new entry's index (to show it and let
// the window breathe). An error stops the adding silently; the entries made so far stay.
void AddFilesToList(FileList& list, TAVProbe& probe, const std::vector<std::string>& paths,
                    const std::string& outputLabel, char decimalPoint,
                    const std::function<void(int index)>& afterEach);
