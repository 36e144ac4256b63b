#pragma once
// What of an output follows its source: the frame rate left to the program, the shape the
// picture is shown in, the television standard of a DVD, and the place of the picture in
// a frame of another shape. Run by the task builder after the output filler.

#include <optional>
#include <string>
#include <string_view>

#include "component/TaskOptions.h"
#include "profiles/catalogue/FormatCatalogue.h"
#include "profiles/settings/SettingsModel.h"
#include "tasks/mapping/AutoFrameRate.h"
#include "tasks/mapping/PictureFit.h"

// The first video stream of the file at `path`, for an entry the file list did not probe;
// none for a file without pictures or one that does not open. Needs the media libraries
// loaded.
std::optional<SourceVideo> ReadSourceVideo(const std::string& path);

// Devices play at most this many pictures a second.
inline constexpr int kDeviceFrameRateLimit = 30;

// The rate the options hold as a number, or none.
std::optional<FrameRate> RateOf(const TOutputOptions& options);
// Sets the rate the options hold as a number.
void SetRate(TOutputOptions& options, FrameRate rate);

// Sets the aspect and, where the source is known and the output has pictures, changes the
// filled `options` of `format` (the chosen format, or null) to follow it:
// - Frame rate "Auto": the source's rate (its average where its pictures last unequally
//   long; a standard one where it names none a source can have), at most
//   kDeviceFrameRateLimit for device profiles (evenly divided, or for unequal pictures
//   capped), and as the encoder can take it.
// - DVD: PAL (720x576, 25 a second) or NTSC (720x480, 29.97) after the source's rate, or
//   the rate chosen; a size chosen stays.
// - A size chosen names the long and the short side: a portrait source gets a portrait
//   frame, except from a device profile or a disc, whose frame stays.
// - A picture whose shape differs from the frame's (a fixed size, or a source whose
//   pixels are not square): with "LetterBox" it is fitted inside with bars, in square
//   pixels (disc frames: 4:3, DVD also 16:9, as disc players show them); with "None" the
//   frame is filled and carries the picture's shape for the player.
void FitOutputToSource(const CatalogueEntry* format, const SettingsModel& model,
                       const std::optional<SourceVideo>& source, std::string_view videoSizeColumn,
                       TOutputOptions& options);
