#pragma once
// Adding media files to the file list: each file becomes a checked entry, and once
// probed it shows its frame size, frame rate and duration; a file the probe cannot open
// is listed too, marked "Error". Only regular files are added: a FIFO, a device or a
// socket would hold up whatever reads it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "filelist/FileList.h"
#include "media/AVProbe.h"

// Seconds as hours, minutes and seconds, each at least two digits, with `separator`
// between them (3725 gives 01:02:05, 100 hours 100:00:00). A negative length gives a text
// with "-" in it; a length too large to count in minutes gives "Unknown".

// A frame rate rounded to two decimals in its shortest form with `decimalPoint`
// (30000/1001 gives 29.97, 25/1 gives 25); " " when the rate is undefined.
std::string FrameRateColumnText(int numerator, int denominator, char decimalPoint);

// The user's decimal separator, from the environment's locale; "." when it has none.
char UserDecimalPoint();

// What the probe found in one file, as the list's columns show it.
struct ProbedFile {
  std::string error;  // why it could not be opened; empty when it could
  std::string videoSize, frameRate, duration;
  std::optional<SourceVideo> video;  // the facts behind the texts, for the task builder
};

// Probes `path` with `probe`, which is closed again after. Throws what the probe throws
// when the media libraries are not loaded.
ProbedFile ProbeFile(TAVProbe& probe, const std::string& path, char decimalPoint);

// Probes `path` and appends its entry; returns the entry's index. Throws like ProbeFile.
int AddFileEntry(FileList& list, TAVProbe& probe, const std::string& path,
                 const std::string& outputLabel, char decimalPoint);

// Lists `paths` in order, then fills in their columns as the probes, on worker threads,
// finish. `afterEach` runs after each entry listed, with its index, and after the
// entries whose probes finished meanwhile are filled in, with the last of them, or -1
// while the probes keep it waiting: it shows them and lets the window breathe. An error
// raised by `afterEach` stops the listing silently: the entries made so far stay, and are
// filled in. Returns, for each file left out as not regular, why ("clip.mp4: not a
// regular file but a FIFO").
std::vector<std::string> AddFilesToList(FileList& list, const std::vector<std::string>& paths,
                                        const std::string& outputLabel, char decimalPoint,
                                        const std::function<void(int index)>& afterEach);
