#pragma once
// The preview player's commands over its graph: play the selected list entry, pause,
// stop, seek, set the volume and save the frame on screen as a bitmap in the output
// folder. Nothing plays while a conversion runs. Runs on the user-interface thread.

#include <optional>
#include <string>
#include <string_view>

#include "app/preview/PreviewGraph.h"

// What the preview needs of the window around it.
class PreviewWindow {
 public:
  virtual ~PreviewWindow() = default;
  virtual bool IsConverting() const = 0;
  // The selected list entry, or -1.
  virtual int SelectedEntry() const = 0;
  virtual std::string EntryCaption(int index) const = 0;
  virtual std::string OutputFolderText() const = 0;
  // An "Information" message, and the folder chooser after it.
  virtual void Inform(const std::string& text) = 0;
  virtual void ChooseOutputFolder() = 0;
};

// The window and the player's own panel together.
class PreviewHost : public PreviewWindow {
 public:
  virtual void SetSpeakerGlyph(std::string_view glyph) = 0;
  // Plays the shutter sound to its end.
  virtual void PlaySnapSound() = 0;
};

// The seek bar's range and position, in whole seconds.
struct SeekBarState {
  int maximum = 0;
  int position = 0;
};

class PreviewController {
 public:
  PreviewController(PreviewGraph& graph, PreviewHost& host) : graph_(graph), host_(host) {}

  void Play();
  void Pause();
  void Stop();
  // Start: playback stops and the player goes, and the next Play loads the selected file
  // again.
  void StopForConversion();
  // Adding files: playback stops; the player stays for the next Play.
  void StopForAdding();
  void EntrySelected(int index);
  // The speaker menu's entry (a row of kSpeakerChoices); works during a conversion too.
  void ChooseVolume(int choice);
  // Saves the frame on screen; returns the bitmap's path, or empty when nothing was saved.
  std::string Snapshot();
  void Close();

  // The seek bar's refresh: none while the graph is inactive or the bar is held.
  std::optional<SeekBarState> SeekBarRefresh() const;
  void SeekBarPressed() { seekHeld_ = true; }
  // Seeks to the released position, a share `position` / `maximum` of the length.
  void SeekBarReleased(int position, int maximum);

  const std::string& PlayingFile() const { return playingFile_; }
  int PlayingIndex() const { return playingIndex_; }
  bool PreviewPaused() const { return paused_; }
  bool PreviewStopped() const { return stopped_; }

 private:
  PreviewGraph& graph_;
  PreviewHost& host_;
  std::string playingFile_;
  int playingIndex_ = -1;
  bool paused_ = false;
  bool stopped_ = false;
  bool seekHeld_ = false;
  int attenuation_ = 0;
};
