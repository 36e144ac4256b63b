/*
 * Tests the preview panel under GoogleTest. A stub window hands the panel the path of a generated
 * clip and a folder, and the panel is then built, shown and driven by real mouse clicks. The tests
 * check its layout sizes and that playing paints the clip's colour onto the video surface. They
 * also check that muting changes the volume glyph, that stopping blanks the surface, and that a
 * click on the seek bar moves playback there. GoogleTest runs no Qt event loop, so PumpUntil spins
 * one while the tests wait. main builds the application object before any test runs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <clocale>

#include "app/preview/PreviewPanel.h"
#include "tests/fixtures/MediaFixtures.h"
#include "tests/fixtures/ScratchFolder.h"

using namespace std::chrono_literals;

namespace {

// Answers the panel with fixed values: never converting, entry 0 selected. Messages sent through
// Inform are collected so a test can read them.
struct Window : PreviewWindow {
  bool IsConverting() const override { return false; }
  int SelectedEntry() const override { return 0; }
  // The index is ignored, so whichever entry the panel asks for, it gets the one generated clip.
  std::string EntryCaption(int) const override { return clip; }
  std::string OutputFolderText() const override { return folder; }
  void Inform(const std::string& text) override { messages.push_back(text); }
  void ChooseOutputFolder() override {}

  std::string clip, folder;
  std::vector<std::string> messages;
};

// Polls done while handling Qt events in between. It returns false once the timeout passes, so an
// ASSERT_TRUE around it fails instead of hanging. done is checked before anything else, so a
// condition that already holds returns at once.
template <class Done>
bool PumpUntil(Done done, std::chrono::milliseconds timeout = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qWait(5);
  }
  return true;
}

// A window around the panel whose entry is a clip of one colour per second.
Window WindowWithClip(const ScratchFolder& dir, double seconds) {
  // Each second of the clip is one solid colour, and SecondColour(n) gives the colour of second n.
  // A test can therefore tell from one pixel which second is shown.
  ClipSpec spec{.fileName = "clip.avi", .pictures = ClipSpec::Pictures::ColourPerSecond};
  spec.seconds = seconds;
  Window window;
  window.clip = WriteClip(spec, dir.Path()).string();
  window.folder = dir.Path().string();
  return window;
}

TEST(PreviewPanel, PlaysIntoItsSurface) {
  ScratchFolder dir;
  Window window = WindowWithClip(dir, 3);
  PreviewPanel panel(window, nullptr);
  // The surface and slider sizes checked below follow from this panel size; changing it changes
  // those expectations.
  panel.resize(217, 210);
  panel.show();
  for (const char* name :
       {"ButtonPlay", "ButtonPause", "ButtonStop", "ButtonVolume", "ButtonSnapshot"}) {
    ASSERT_NE(panel.findChild<QToolButton*>(name), nullptr) << name;
  }
  EXPECT_EQ(panel.findChild<QToolButton*>("ButtonSnapshot")->toolTip(), "Snapshot");
  QWidget* surface = panel.findChild<QWidget*>("VideoWindow1");
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->size(), QSize(170, 141));
  EXPECT_EQ(panel.findChild<QSlider*>("DSTrackBar1")->width(), 209);

  const QImage before = surface->grab().toImage();
  // The point (85, 70) is near the centre of the 170x141 surface. Before anything plays, it is
  // black.
  EXPECT_EQ(before.pixelColor(85, 70), QColor(Qt::black));

  QTest::mouseClick(panel.findChild<QToolButton*>("ButtonPlay"), Qt::LeftButton);
  // Waiting past 300 ms makes sure decoding has begun, and the picture of second 0 is still on
  // screen.
  ASSERT_TRUE(PumpUntil([&] { return panel.Graph().PositionMs() > 300; }));
  const Rgb expected = SecondColour(0);
  ASSERT_TRUE(PumpUntil([&] {
    const QColor shown = surface->grab().toImage().pixelColor(85, 70);
    // Each channel may be off by up to 29, because the decoded colour need not equal the written
    // one exactly.
    return std::abs(shown.red() - expected.red) < 30 &&
           std::abs(shown.green() - expected.green) < 30 &&
           std::abs(shown.blue() - expected.blue) < 30;
  })) << "the surface shows the playing picture";

  QMenu* menu = panel.findChild<QMenu*>("PopupMenuSpeaker");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_EQ(menu->actions()[0]->text(), "Mute");
  const QImage fullGlyph =
      panel.findChild<QToolButton*>("ButtonVolume")->icon().pixmap(16, 16).toImage();
  // Muting must swap the glyph, which is checked by comparing the 16x16 renderings before and
  // after.
  menu->actions()[0]->trigger();
  EXPECT_NE(panel.findChild<QToolButton*>("ButtonVolume")->icon().pixmap(16, 16).toImage(),
            fullGlyph);

  QTest::mouseClick(panel.findChild<QToolButton*>("ButtonStop"), Qt::LeftButton);
  EXPECT_FALSE(panel.Graph().Active());
  // The stop takes effect in the graph at once, but the surface repaints only after pending events
  // are handled.
  QApplication::processEvents();
  EXPECT_EQ(surface->grab().toImage().pixelColor(85, 70), QColor(Qt::black));
}

// A click on the track seeks to where it lands: not a page further, and not put back by
// the next refresh.
TEST(PreviewPanel, AClickOnTheSeekBarSeeksThere) {
  ScratchFolder dir;
  Window window = WindowWithClip(dir, 10);
  PreviewPanel panel(window, nullptr);
  panel.resize(217, 210);
  panel.show();
  auto* bar = panel.findChild<QSlider*>("DSTrackBar1");
  QTest::mouseClick(panel.findChild<QToolButton*>("ButtonPlay"), Qt::LeftButton);
  // Once loaded, the bar's maximum equals the clip length in seconds, so its value counts seconds.
  ASSERT_TRUE(PumpUntil([&] { return panel.Graph().Loaded() && bar->maximum() == 10; }));
  // Playback has to be well short of the click's target, or a seek could not be told from normal
  // play.
  ASSERT_LT(panel.Graph().PositionMs(), 4000);

  // A click three quarters along a 0..10 bar must land at 6 to 9, allowing for the groove's
  // margins. A page step from the current value would land elsewhere.
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() * 3 / 4, bar->height() / 2));
  const int landed = bar->value();
  EXPECT_GE(landed, 6);
  EXPECT_LE(landed, 9);
  // The seek has worked once the player's position is within 900 ms of the landed second, e.g.
  // 7000 ms for value 7.
  ASSERT_TRUE(PumpUntil([&] { return std::abs(panel.Graph().PositionMs() - landed * 1000) < 900; }))
      << panel.Graph().PositionMs();
  // The refresh follows the playback from there.
  QTest::qWait(1100);
  // After more than a second, a refresh has run; the value has not been reset below the seek
  // target.
  EXPECT_GE(bar->value(), landed);
  EXPECT_FALSE(panel.Graph().Paused());
}

}  // namespace

// The application object lives for the whole run and goes before the process ends.
int main(int argc, char** argv) {
  // Listing the tests runs this too, without the test environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // Constructing the application object sets the C locale from the environment, so LC_NUMERIC can
  // only be forced back to "C" after it.
  std::setlocale(LC_NUMERIC, "C");  // the player refuses any other
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
