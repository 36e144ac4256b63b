/*
 * Probes media files and turns each into a file list entry with frame size, frame rate and
 * duration texts. AddFilesToList runs AddFileEntry per path, reusing one probe that each entry
 * opens and closes in turn.
 */
#include "app/core/FileAdding.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <locale>

namespace {

constexpr int64_t kMicrosecondsPerSecond = 1'000'000;

std::string TwoDigits(int64_t value) {
  char text[24];
  // %02lld pads to two digits only; 100 gives "100" and -5 gives "-5".
  std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
  return text;
}

}  // namespace

std::string FormatDuration(char separator, double seconds) {
  const double minutes = std::trunc(seconds / 60);
  if (!std::isfinite(minutes) || minutes > std::numeric_limits<int32_t>::max() ||
      minutes < std::numeric_limits<int32_t>::min())
    return "Unknown";
  const auto m = static_cast<int32_t>(minutes);
  // s is the remainder after whole minutes, rounded: 3725 gives m = 62 and s = 5, then 62 / 60 = 1
  // hour and 62 % 60 = 2 minutes, so "01:02:05".
  const auto s = static_cast<int64_t>(std::nearbyint(seconds - m * 60.0));
  return TwoDigits(m / 60) + separator + TwoDigits(m % 60) + separator + TwoDigits(s);
}

std::string FrameRateColumnText(int numerator, int denominator, char decimalPoint) {
  if (denominator == 0) return " ";
  // 30000/1001 gives 2997.002..., rounded to 2997 hundredths, so "29" then ".97"; 25/1 gives 2500
  // with no fraction, so "25".
  const double hundredths = std::nearbyint(static_cast<double>(numerator) / denominator * 100);
  // Keeps the int64 cast below away from infinite or too large values.
  if (!std::isfinite(hundredths) || std::fabs(hundredths) > 1e15) return " ";
  const auto value = static_cast<int64_t>(hundredths);
  // The sign is written apart because -50 / 100 is 0 and would lose it; -50 hundredths prints
  // "-0.5".
  std::string text = (value < 0 ? "-" : "") + std::to_string(std::abs(value) / 100);
  if (const int64_t fraction = std::abs(value) % 100; fraction != 0) {
    text += decimalPoint;
    text += static_cast<char>('0' + fraction / 10);
    // A zero last digit is dropped: 2950 gives "29.5".
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

char UserDecimalPoint() {
  try {
    // locale("") throws when the environment names a locale the system lacks.
    return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
  } catch (const std::exception&) {
    return '.';
  }
}

int AddFileEntry(FileList& list, TAVProbe& probe, const std::string& path,
                 const std::string& outputLabel, char decimalPoint) {
  FileEntry entry;
  entry.Caption = path;
  auto set = [&entry](Column column, std::string text) {
    entry.SubItems[static_cast<int>(column)] = std::move(text);
  };
  // A file that cannot be opened still gets an entry, marked "Error", with the probe's message or
  // a fallback naming the path.
  if (!probe.Open(path)) {
    set(Column::Progress, "Error");
    entry.ProbeError = probe.OpenError().empty() ? path + ": cannot be opened" : probe.OpenError();
    return list.Add(std::move(entry));
  }
  set(Column::VideoSize, " ");
  set(Column::FrameRate, " ");
  // Without a video stream, VideoSize and FrameRate keep the blank set above.
  if (probe.VideoStreamCount() > 0) {
    TVideoStreamInfo video;
    probe.GetVideoInfo(video);
    set(Column::VideoSize, std::to_string(video.Width) + "x" + std::to_string(video.Height));
    set(Column::FrameRate,
        FrameRateColumnText(video.FrameRateNum, video.FrameRateDen, decimalPoint));
  }
  // A negative Duration yields a text with '-' in it, which is shown as "Unknown" instead.
  TFormatInfo format;
  probe.GetFormatInfo(format);
  // Whole seconds: the fraction is dropped before the length is written.
  const std::string duration =
      FormatDuration(':', static_cast<double>(format.Duration / kMicrosecondsPerSecond));
  set(Column::Duration, duration.find('-') != std::string::npos ? "Unknown" : duration);
  set(Column::Output, outputLabel);
  // Closed before the next path, since the same probe is reused.
  probe.Close();
  return list.Add(std::move(entry));
}

void AddFilesToList(FileList& list, TAVProbe& probe, const std::vector<std::string>& paths,
                    const std::string& outputLabel, char decimalPoint,
                    const std::function<void(int index)>& afterEach) {
  // An exception ends the whole loop; each entry was added and reported to afterEach as it was
  // probed, so those stay.
  try {
    for (const std::string& path : paths) {
      const int index = AddFileEntry(list, probe, path, outputLabel, decimalPoint);
      if (afterEach) afterEach(index);
    }
  } catch (const std::exception&) {
    // The files after the failing one are left out; the user sees what was added.
  }
}
