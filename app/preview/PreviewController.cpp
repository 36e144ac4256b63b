/*
 * Drives the preview graph for the window. The flags paused_ and stopped_ decide whether Play
 * resumes or loads the selected entry afresh, and whether Pause does anything. While a conversion
 * runs, Play, Pause, Stop and Snapshot do nothing; volume and the seek bar act on the graph
 * regardless.
 */
#include "app/preview/PreviewController.h"

#include "app/core/OutputFolderCheck.h"
#include "app/preview/PreviewVolume.h"
#include "base/FileNames.h"
#include "filelist/FileList.h"

void PreviewController::Play() {
  if (host_.IsConverting()) return;
  // A paused preview resumes the same file instead of reloading the selection.
  if (paused_) {
    graph_.Run();
    paused_ = false;
    return;
  }
  stopped_ = false;
  graph_.Stop();
  const int selected = host_.SelectedEntry();
  if (selected < 0) return;
  playingIndex_ = selected;
  // The name as it is: on Linux a blank is part of a name.
  playingFile_ = host_.EntryCaption(selected);
  paused_ = false;
  // A fresh, empty player for every file.
  graph_.Deactivate();
  if (!graph_.Activate()) return;
  // The stored attenuation goes to the new player before loading, so playback starts at the chosen
  // volume.
  graph_.SetAttenuation(attenuation_);
  graph_.Load(playingFile_);
}

void PreviewController::Pause() {
  if (host_.IsConverting() || stopped_) return;
  graph_.Pause();
  paused_ = true;
}

void PreviewController::Stop() {
  if (host_.IsConverting()) return;
  graph_.Stop();
  graph_.Deactivate();
  paused_ = false;
  stopped_ = true;
}

void PreviewController::StopForConversion() {
  graph_.Stop();
  graph_.Deactivate();
  paused_ = false;
}

void PreviewController::StopForAdding() {
  graph_.Stop();
  paused_ = false;
}

void PreviewController::EntrySelected(int index) {
  if (index == playingIndex_) return;
  graph_.Stop();
  paused_ = false;
}

void PreviewController::ChooseVolume(int choice) {
  // An index outside kSpeakerChoices is ignored and the volume stays as it was.
  if (choice < 0 || choice >= static_cast<int>(kSpeakerChoices.size())) return;
  const SpeakerChoice& speaker = kSpeakerChoices[choice];
  attenuation_ = PreviewAttenuation(speaker.value);
  graph_.SetAttenuation(attenuation_);
  host_.SetSpeakerGlyph(speaker.glyph);
}

std::string PreviewController::Snapshot() {
  if (host_.IsConverting() || !graph_.Active()) return {};
  const std::string folderText = host_.OutputFolderText();
  if (const auto problem = OutputFolderProblem(folderText)) {
    host_.Inform(*problem);
    host_.ChooseOutputFolder();
    return {};
  }
  // Pausing first holds the frame on screen while it is copied. Play afterwards finds paused_
  // true, so it resumes rather than reloading.
  Pause();
  std::string saved;
  if (const auto frame = graph_.CopyFrame()) {
    const std::string path =
        UniqueOutputName(folderText + "/" + FileNamePart(playingFile_), ".bmp");
    std::string error;
    if (SaveBitmap(*frame, path, error)) saved = path;
  }
  host_.PlaySnapSound();
  Play();
  return saved;
}

void PreviewController::Close() {
  graph_.Clear();
  graph_.Deactivate();
}

std::optional<SeekBarState> PreviewController::SeekBarRefresh() const {
  if (!graph_.Active() || seekHeld_) return std::nullopt;
  return SeekBarState{static_cast<int>(graph_.DurationMs() / 1000),
                      static_cast<int>(graph_.PositionMs() / 1000)};
}

void PreviewController::SeekBarReleased(int position, int maximum) {
  seekHeld_ = false;
  if (!graph_.Active() || maximum <= 0) return;
  // Scales the bar's share to milliseconds, multiplying before dividing: position 30 of 120 on a
  // 600000 ms file seeks to 150000 ms.
  graph_.SeekMs(graph_.DurationMs() * position / maximum);
}
