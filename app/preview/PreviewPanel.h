#pragma once
// The preview player's panel in the main window: the video surface, the seek bar and the
// Play, Pause, Stop, Volume and Snapshot buttons over the preview controller.

#include <QFrame>
#include <memory>
#include <string>
#include <vector>

#include "app/preview/PreviewController.h"

class QMenu;
class QSlider;
class QTimer;
class QToolButton;

class PreviewPanel : public QFrame, private PreviewHost {
 public:
  PreviewPanel(PreviewWindow& window, QWidget* parent);
  ~PreviewPanel() override;

  PreviewController& Controller() { return controller_; }
  PreviewGraph& Graph() { return graph_; }

 protected:
  // Beyond its smallest size the panel gives the room to the video surface.
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Surface;

  // PreviewHost
  bool IsConverting() const override { return window_.IsConverting(); }
  int SelectedEntry() const override { return window_.SelectedEntry(); }
  std::string EntryCaption(int index) const override { return window_.EntryCaption(index); }
  std::string OutputFolderText() const override { return window_.OutputFolderText(); }
  void Inform(const std::string& text) override { window_.Inform(text); }
  void ChooseOutputFolder() override { window_.ChooseOutputFolder(); }
  void SetSpeakerGlyph(std::string_view glyph) override;
  void PlaySnapSound() override;

  void PlayerNotified();
  void RefreshSeekBar();
  void ShowSpeakerMenu();

  PreviewWindow& window_;
  Surface* surface_;
  PreviewGraph graph_;
  PreviewController controller_;
  QSlider* seekBar_;
  QTimer* seekTimer_;
  QToolButton* volumeButton_;
  std::vector<QToolButton*> buttons_;
  QMenu* speakerMenu_;
};
