#include "app/adding/FileAdding.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <locale>

#include "app/adding/ProbeWorkers.h"
#include "base/Text.h"
#include "engine/Engine.h"
#include "media/LocalInput.h"

namespace {

constexpr int64_t kMicrosecondsPerSecond = 1'000'000;
// Probing is short work on small reads: more threads than this only wait on the disk.
constexpr int kMaxProbeThreads = 4;
// How long the adding waits for a probe before letting the window breathe.
constexpr std::chrono::milliseconds kProbeWaitMs{10};

// A file's entry before its probe has finished: its name and the output format.
FileEntry ListedEntry(const std::string& path, const std::string& outputLabel) {
  FileEntry entry;
  entry.Caption = path;
  entry.SubItems[static_cast<int>(Column::Output)] = outputLabel;
  return entry;
}

void ShowProbed(FileList& list, int index, ProbedFile probed) {
  list.SetProbed(index, std::move(probed.videoSize), std::move(probed.frameRate),
                 std::move(probed.duration), std::move(probed.error));
  list.SetSourceVideo(index, probed.video);
}

}  // namespace

std::string FrameRateColumnText(int numerator, int denominator, char decimalPoint) {
  if (denominator == 0) return " ";
  const double hundredths = std::nearbyint(static_cast<double>(numerator) / denominator * 100);
  if (!std::isfinite(hundredths) || std::fabs(hundredths) > 1e15) return " ";
  const auto value = static_cast<int64_t>(hundredths);
  std::string text = (value < 0 ? "-" : "") + std::to_string(std::abs(value) / 100);
  if (const int64_t fraction = std::abs(value) % 100; fraction != 0) {
    text += decimalPoint;
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

char UserDecimalPoint() {
  try {
    return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
  } catch (const std::exception&) {
    return '.';
  }
}

ProbedFile ProbeFile(TAVProbe& probe, const std::string& path, char decimalPoint) {
  ProbedFile probed;
  if (!probe.Open(path)) {
    probed.error = probe.OpenError().empty() ? path + ": cannot be opened" : probe.OpenError();
    return probed;
  }
  probed.videoSize = " ";
  probed.frameRate = " ";
  if (probe.VideoStreamCount() > 0) {
    TVideoStreamInfo video;
    probe.GetVideoInfo(video);
    probed.videoSize = std::to_string(video.Width) + "x" + std::to_string(video.Height);
    probed.frameRate = FrameRateColumnText(video.FrameRateNum, video.FrameRateDen, decimalPoint);
    probed.video = SourceVideoOf(video);
  }
  TFormatInfo format;
  probe.GetFormatInfo(format);
  // Whole seconds: the fraction is dropped before the length is written.
  const std::string duration =
      FormatDuration(':', static_cast<double>(format.Duration / kMicrosecondsPerSecond));
  probed.duration = duration.find('-') != std::string::npos ? "Unknown" : duration;
  probe.Close();
  return probed;
}

int AddFileEntry(FileList& list, TAVProbe& probe, const std::string& path,
                 const std::string& outputLabel, char decimalPoint) {
  ProbedFile probed = ProbeFile(probe, path, decimalPoint);
  const int index = list.Add(ListedEntry(path, outputLabel));
  ShowProbed(list, index, std::move(probed));
  return index;
}

std::vector<std::string> AddFilesToList(FileList& list, const std::vector<std::string>& paths,
                                        const std::string& outputLabel, char decimalPoint,
                                        const std::function<void(int index)>& afterEach) {
  std::vector<std::string> refused;
  try {
    TAVProbe::CheckLibraries();
  } catch (const std::exception&) {
    return refused;  // nothing could be probed
  }
  ProbeWorkers workers(decimalPoint, std::min(MachineCores(), kMaxProbeThreads));
  std::vector<int> entries;  // by the workers' file number
  bool stopped = false;
  const auto tell = [&](int index) {
    if (stopped || !afterEach) return;
    try {
      afterEach(index);
    } catch (const std::exception&) {
      // The files not listed yet are left out; the user sees what was added.
      stopped = true;
    }
  };
  for (size_t i = 0; i < paths.size() && !stopped; ++i) {
    const std::string& path = paths[i];
    if (const std::string kind = NotARegularFile(path); !kind.empty()) {
      refused.push_back(path + ": not a regular file but " + kind);
      continue;
    }
    entries.push_back(list.Add(ListedEntry(path, outputLabel)));
    workers.Add(path);
    tell(entries.back());
  }
  for (size_t left = entries.size(); left > 0;) {
    auto found = workers.Take(kProbeWaitMs);
    // Once for all the probes that finished meanwhile: a breath for each would cost more
    // than the probe.
    int shown = -1;
    for (auto& [file, probed] : found) {
      ShowProbed(list, entries[file], std::move(probed));
      shown = std::max(shown, entries[file]);
      --left;
    }
    tell(shown);
  }
  return refused;
}
