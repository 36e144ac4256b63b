/*
 * Lays out the preview panel and ties its widgets to the preview controller, which it serves as
 * host by passing most questions on to the window. The panel owns both the graph and the
 * controller. The graph's notify callback runs on the player's threads and only queues
 * PlayerNotified onto the panel's thread; that handler lets the graph take its events and repaints
 * the surface from the latest picture. A timer asks the controller for the seek bar's range and
 * position each second. Resizing grows the surface and tells the graph the new drawing size.
 */
#include "app/preview/PreviewPanel.h"

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "app/preview/PreviewGlyphs.h"
#include "app/preview/PreviewVolume.h"
#include "app/preview/SnapSound.h"

namespace {

// The panel at the window's smallest size; what it grows beyond goes to the surface.
constexpr QSize kPanelSize{217, 210};
constexpr int kPanelWidth = kPanelSize.width();
// Centred in the smallest panel: (217 - 170) / 2 puts it at x 23.
constexpr QSize kSurfaceSize{170, 141};
constexpr int kSeekBarWidth = 209;
constexpr int kSeekBarTop = 146;
constexpr int kButtonsTop = 172;
constexpr int kSeekRefreshMs = 1000;
constexpr QPoint kSpeakerMenuOffset{-40, -40};
constexpr QSize kButtonSize{38, 30};

// A click on the seek bar's track puts the handle where the click lands and holds it
// there, as a drag does, so the release seeks to that point.
class SeekBarStyle : public QProxyStyle {
 public:
  // Qt asks this hint for the mouse buttons that move the handle straight to the click; answering
  // with the left button makes an ordinary click jump there instead of paging.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

}  // namespace

// Draws the graph's latest picture; black until there is one.
class PreviewPanel::Surface : public QWidget {
 public:
  Surface(PreviewGraph& graph, QWidget* parent) : QWidget(parent), graph_(graph) {
    setObjectName("VideoWindow1");
    setFixedSize(kSurfaceSize);
    // Each paint covers the whole widget, either black or with the scaled picture, so Qt need not
    // clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Held by value for the whole paint, because the QImage below wraps these pixels without
    // copying them.
    const Picture picture = graph_.LatestPicture();
    if (picture.width <= 0) {
      painter.fillRect(rect(), Qt::black);
      return;
    }
    // Blue, green, red and an unused byte per pixel: the layout of 32-bit RGB in memory.
    const QImage image(picture.pixels.data(), picture.width, picture.height,
                       static_cast<qsizetype>(picture.stride), QImage::Format_RGB32);
    // The picture is scaled to the widget's rect whatever its size, so one drawn for an older size
    // still fills a resized surface.
    painter.drawImage(rect(), image);
  }

 private:
  PreviewGraph& graph_;
};

// Members are built in their declared order, so graph_ exists before controller_ takes it. The
// notify lambda is queued, so PlayerNotified runs on the panel's thread however often the player
// calls it.
PreviewPanel::PreviewPanel(PreviewWindow& window, QWidget* parent)
    : QFrame(parent),
      window_(window),
      surface_(nullptr),
      graph_(kSurfaceSize.width(), kSurfaceSize.height(),
             [this] {
               // From the player's threads: handled later on this one.
               QMetaObject::invokeMethod(this, &PreviewPanel::PlayerNotified, Qt::QueuedConnection);
             }),
      controller_(graph_, *this) {
  setObjectName("PanelPreview");
  surface_ = new Surface(graph_, this);
  surface_->move((kPanelWidth - kSurfaceSize.width()) / 2, 0);

  seekBar_ = new QSlider(Qt::Horizontal, this);
  seekBar_->setObjectName("DSTrackBar1");
  seekBar_->setTickPosition(QSlider::NoTicks);
  seekBar_->setGeometry((kPanelWidth - kSeekBarWidth) / 2, kSeekBarTop, kSeekBarWidth, 22);
  // The range stays empty until RefreshSeekBar gets one from the controller.
  seekBar_->setRange(0, 0);
  // Made after the bar, so that it goes after the bar.
  auto* seekStyle = new SeekBarStyle;
  // setStyle does not take ownership, so the panel owns the style.
  seekStyle->setParent(this);
  seekBar_->setStyle(seekStyle);
  connect(seekBar_, &QSlider::sliderPressed, this, [this] { controller_.SeekBarPressed(); });
  // The controller gets both the value where the handle was let go and the bar's maximum.
  connect(seekBar_, &QSlider::sliderReleased, this,
          [this] { controller_.SeekBarReleased(seekBar_->value(), seekBar_->maximum()); });

  seekTimer_ = new QTimer(this);
  seekTimer_->setInterval(kSeekRefreshMs);
  connect(seekTimer_, &QTimer::timeout, this, &PreviewPanel::RefreshSeekBar);
  // The first refresh comes one interval, a second, after construction.
  seekTimer_->start();

  struct ButtonRow {
    const char* name;
    const char* hint;
    PreviewGlyph glyph;
    std::function<void()> action;
  };
  const ButtonRow buttons[] = {
      {"ButtonPlay", "Play", PreviewGlyph::Play, [this] { controller_.Play(); }},
      {"ButtonPause", "Pause", PreviewGlyph::Pause, [this] { controller_.Pause(); }},
      {"ButtonStop", "Stop", PreviewGlyph::Stop, [this] { controller_.Stop(); }},
      {"ButtonVolume", "Volume", PreviewGlyph::SpeakerFull, [this] { ShowSpeakerMenu(); }},
      {"ButtonSnapshot", "Snapshot", PreviewGlyph::Snapshot, [this] { controller_.Snapshot(); }},
  };
  // Five 38-pixel buttons span 190 pixels, so the row starts at (217 - 190) / 2 = 13.
  int x = (kPanelWidth - kButtonSize.width() * static_cast<int>(std::size(buttons))) / 2;
  for (const ButtonRow& row : buttons) {
    auto* button = new QToolButton(this);
    button->setObjectName(row.name);
    button->setToolTip(row.hint);
    button->setIcon(PreviewGlyphIcon(row.glyph));
    button->setAutoRaise(true);
    button->setGeometry(QRect(QPoint(x, kButtonsTop), kButtonSize));
    x += kButtonSize.width();
    buttons_.push_back(button);
    // Each button gets a copy of its row's action, which captures only this, so it outlives the
    // local rows.
    connect(button, &QToolButton::clicked, this, row.action);
    // The volume button is found by its glyph; SetSpeakerGlyph and ShowSpeakerMenu use it later.
    if (row.glyph == PreviewGlyph::SpeakerFull) volumeButton_ = button;
  }

  speakerMenu_ = new QMenu(this);
  speakerMenu_->setObjectName("PopupMenuSpeaker");
  // Each entry captures its index into kSpeakerChoices by value and hands it to the controller.
  for (int choice = 0; choice < static_cast<int>(kSpeakerChoices.size()); ++choice) {
    QAction* action = speakerMenu_->addAction(
        QString::fromUtf8(kSpeakerChoices[choice].caption.data(),
                          static_cast<qsizetype>(kSpeakerChoices[choice].caption.size())));
    connect(action, &QAction::triggered, this,
            [this, choice] { controller_.ChooseVolume(choice); });
  }
}

// The controller is closed while graph_ and the widgets still exist; the members are destroyed
// afterwards, controller_ before graph_.
PreviewPanel::~PreviewPanel() { controller_.Close(); }

void PreviewPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The surface takes all the room the panel has beyond its smallest size.
  const QSize extra = (size() - kPanelSize).expandedTo(QSize(0, 0));
  const QSize surface = kSurfaceSize + extra;
  surface_->setFixedSize(surface);
  surface_->move((width() - surface.width()) / 2, 0);
  // Keeping the graph's size equal to the widget's lets paintEvent draw the picture one to one
  // once it is redrawn.
  graph_.SetSurfaceSize(surface.width(), surface.height());
  const int barWidth = kSeekBarWidth + extra.width();
  seekBar_->setGeometry((width() - barWidth) / 2, kSeekBarTop + extra.height(), barWidth,
                        seekBar_->height());
  // The buttons are recentred across the actual width with the same arithmetic as in the
  // constructor.
  int x = (width() - kButtonSize.width() * static_cast<int>(buttons_.size())) / 2;
  for (QToolButton* button : buttons_) {
    button->move(x, kButtonsTop + extra.height());
    x += kButtonSize.width();
  }
}

void PreviewPanel::PlayerNotified() {
  // The result is not used here; the surface repaints after every notification either way.
  graph_.ProcessEvents();
  surface_->update();
}

void PreviewPanel::RefreshSeekBar() {
  // When there is no value, the bar is left as it is.
  if (const auto bar = controller_.SeekBarRefresh()) {
    seekBar_->setMaximum(bar->maximum);
    seekBar_->setValue(bar->position);
  }
}

void PreviewPanel::ShowSpeakerMenu() {
  // The menu opens 40 pixels left of and above the volume button's top-left corner, in screen
  // coordinates.
  speakerMenu_->popup(volumeButton_->mapToGlobal(QPoint(0, 0)) + kSpeakerMenuOffset);
}

void PreviewPanel::SetSpeakerGlyph(std::string_view glyph) {
  // A name that SpeakerGlyphNamed does not know leaves the icon unchanged.
  if (const auto named = SpeakerGlyphNamed(glyph)) volumeButton_->setIcon(PreviewGlyphIcon(*named));
}

// PlayShutterSound returns only once the sound ends or three seconds pass; whether it could play
// is ignored.
void PreviewPanel::PlaySnapSound() { PlayShutterSound(); }
