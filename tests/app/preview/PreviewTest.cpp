/*
 * Runs a PreviewController against a real PreviewGraph that plays clips written into a scratch
 * folder. TestHost stands in for the window: it answers from fields the tests set and records
 * every request the controller makes. The graph's callback only raises the atomic woken flag, and
 * the test thread calls ProcessEvents when PumpUntil finds that flag set, so every wait for
 * loading, position or pictures must go through PumpUntil or PlayingPast. Snapshots are checked by
 * decoding the written bitmap with ReadBitmap and matching its centre to the clip's colour for
 * that second with Near.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/preview/PreviewController.h"
#include "app/preview/PreviewVolume.h"
#include "app/preview/SnapSound.h"
#include "tests/fixtures/FileText.h"
#include "tests/fixtures/MediaFixtures.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The window around the preview, recorded.
struct TestHost : PreviewHost {
  // Each query returns a field the test sets, and each request is recorded in a field the test
  // reads back, so a test steers the controller and checks what it asked for without a real
  // window.
  bool IsConverting() const override { return converting; }
  int SelectedEntry() const override { return selected; }
  // at() throws std::out_of_range for an index past the list, so a stray index from the controller
  // fails the test instead of reading an unset caption.
  std::string EntryCaption(int index) const override { return captions.at(index); }
  std::string OutputFolderText() const override { return folder; }
  void Inform(const std::string& text) override { messages.push_back(text); }
  void ChooseOutputFolder() override { ++choosers; }
  void SetSpeakerGlyph(std::string_view name) override { glyph = name; }
  void PlaySnapSound() override { ++sounds; }

  bool converting = false;
  // -1 means no entry is selected; SetUp selects entry 0.
  int selected = -1;
  std::vector<std::string> captions;
  std::string folder;
  std::vector<std::string> messages;
  int choosers = 0;
  std::string glyph;
  int sounds = 0;
};

// A decoded 24-bit bitmap: its size and the colour at its centre.
struct BitmapFacts {
  int width = 0, height = 0, bits = 0;
  Rgb centre{};
};

BitmapFacts ReadBitmap(const std::string& path) {
  const std::string bytes = ReadText(path);
  BitmapFacts facts;
  // 54 bytes is the file header plus the info header. A shorter or non-"BM" file returns all
  // zeros, which every size check then rejects.
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return facts;
  // Reads a little-endian 32-bit field, so the bytes 40 01 00 00 give 320.
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
  };
  const uint32_t offset = u32(10);
  facts.width = static_cast<int>(u32(18));
  facts.height = static_cast<int>(u32(22));
  // Only the low byte of the 16-bit bit-count field is read, which is enough to tell 24.
  facts.bits = static_cast<uint8_t>(bytes[28]);
  // Rows are padded to a multiple of four bytes. A width of 170 gives 510 + 3 = 513, masked down
  // to 512; a width of 320 gives exactly 960.
  const size_t row = (static_cast<size_t>(facts.width) * 3 + 3) & ~size_t{3};
  const size_t at = offset + row * (facts.height / 2) + 3 * (facts.width / 2);
  // The centre colour is left at zero unless the picture is 24-bit and the centre pixel lies
  // inside the file.
  if (facts.bits != 24 || at + 3 > bytes.size()) return facts;
  // Pixels are stored blue, green, red, so the bytes are reversed into Rgb order.
  facts.centre = {static_cast<uint8_t>(bytes[at + 2]), static_cast<uint8_t>(bytes[at + 1]),
                  static_cast<uint8_t>(bytes[at])};
  return facts;
}

// Each channel may differ by up to the tolerance, so with the default of 24 the colour (100,0,0)
// matches (120,10,5).
bool Near(Rgb a, Rgb b, int tolerance = 24) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

class Preview : public ::testing::Test {
 protected:
  // Puts numeric formatting in the C locale once for the suite, so decimals formatted or parsed
  // in-process use a dot.
  static void SetUpTestSuite() { std::setlocale(LC_NUMERIC, "C"); }

  void SetUp() override {
    // A 4-second clip with one colour per second, so SecondColour(n) is what shows during second
    // n. Both captions name this same file.
    ClipSpec spec{.fileName = "clip.avi", .pictures = ClipSpec::Pictures::ColourPerSecond};
    spec.seconds = 4;
    clip = WriteClip(spec, dir.Path()).string();
    host.captions = {clip, clip};
    host.selected = 0;
    fs::create_directory(dir.Path() / "out");
    host.folder = dir / "out";
  }

  // Handles the player's reports until `done` holds.
  template <class Done>
  bool PumpUntil(Done done, std::chrono::milliseconds timeout = 10s) {
    // The predicate is tested before the deadline, so a condition that already holds returns true
    // at once. The function returns false only after the timeout, 10 s by default.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // exchange clears the flag as it reads it, so each wake-up leads to one ProcessEvents call,
      // and a wake that arrives during processing is handled on the next pass.
      if (woken.exchange(false)) graph.ProcessEvents();
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }
  // For example, PlayingPast(300) waits until a file is loaded and its position exceeds 300 ms.
  bool PlayingPast(int64_t ms) {
    return PumpUntil([&] { return graph.Loaded() && graph.PositionMs() > ms; });
  }
  static bool Black(const Picture& picture) {
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
      // Pixels are four bytes each, and the byte at i % 4 == 3 is skipped, so only the three
      // colour bytes must be zero. An empty picture counts as black.
      if (i % 4 != 3 && picture.pixels[i] != 0) return false;
    }
    return true;
  }

  ScratchFolder dir;
  std::string clip;
  TestHost host;
  // The graph's callback sets this flag, possibly from another thread, hence the atomic.
  std::atomic<bool> woken{false};
  PreviewGraph graph{170, 141, [this] { woken = true; }};
  // The preview is declared after graph and host, so it is built after them and destroyed before
  // them while it holds both.
  PreviewController preview{graph, host};
};

TEST_F(Preview, PlayPauseResumeStop) {
  preview.Play();
  EXPECT_EQ(preview.PlayingFile(), clip);
  EXPECT_EQ(preview.PlayingIndex(), 0);
  ASSERT_TRUE(PlayingPast(300));
  EXPECT_TRUE(PumpUntil([&] { return !Black(graph.LatestPicture()); })) << "pictures arrive";

  preview.Pause();
  EXPECT_TRUE(preview.PreviewPaused());
  EXPECT_TRUE(graph.Paused());
  const int64_t pausedAt = graph.PositionMs();
  preview.Play();  // resumes, no reload
  EXPECT_FALSE(preview.PreviewPaused());
  EXPECT_FALSE(graph.Paused());
  ASSERT_TRUE(PlayingPast(pausedAt + 100));

  preview.Stop();
  EXPECT_TRUE(preview.PreviewStopped());
  EXPECT_FALSE(graph.Active());
  preview.Pause();  // ignored after a stop
  EXPECT_FALSE(preview.PreviewPaused());

  preview.Play();  // loads the file again, from its start
  EXPECT_FALSE(preview.PreviewStopped());
  ASSERT_TRUE(PumpUntil([&] { return graph.Loaded(); }));
  // The reload starts from zero, so the position is below pausedAt, which was already past 300 ms.
  EXPECT_LT(graph.PositionMs(), pausedAt);
}

// On Linux a blank is part of a name: "clip.avi " is its own file beside "clip.avi", and
// "out " its own folder beside "out".
TEST_F(Preview, NamesAreUsedAsTheyAre) {
  ClipSpec spec{.fileName = "clip.avi ", .format = "avi"};
  spec.seconds = 2;
  const std::string padded = WriteClip(spec, dir.Path()).string();
  // The trailing blank is kept in the written file's name.
  ASSERT_EQ(padded, clip + " ");
  host.captions = {padded};
  fs::create_directory(dir / "out ");
  host.folder = dir / "out ";
  preview.Play();
  EXPECT_EQ(preview.PlayingFile(), padded);
  ASSERT_TRUE(PlayingPast(100));
  // The padded file is a 2 s clip beside the 4 s original, so a duration near 2000 ms proves that
  // the padded name was loaded.
  EXPECT_NEAR(graph.DurationMs(), 2000, 200) << "the padded name's clip is the shorter one";
  EXPECT_EQ(preview.Snapshot(), dir / "out /clip.bmp");
  EXPECT_TRUE(host.messages.empty());
  // The unpadded "out" folder stays empty.
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

TEST_F(Preview, PlayWithoutASelectionLoadsNothing) {
  preview.Play();
  ASSERT_TRUE(PlayingPast(100));
  host.selected = -1;
  preview.Play();
  EXPECT_TRUE(PumpUntil([&] { return !graph.Loaded(); }));
  // Play with no selection unloads the file but keeps the previous index.
  EXPECT_EQ(preview.PlayingIndex(), 0);
}

TEST_F(Preview, SelectingAnotherEntryStopsPlayback) {
  preview.Play();
  ASSERT_TRUE(PlayingPast(100));
  preview.EntrySelected(0);  // the loaded one: nothing changes
  EXPECT_TRUE(graph.Loaded());
  preview.Pause();
  preview.EntrySelected(1);
  // Selecting another entry both clears the pause and unloads the file.
  EXPECT_FALSE(preview.PreviewPaused());
  EXPECT_TRUE(PumpUntil([&] { return !graph.Loaded(); }));
  host.selected = 1;
  preview.Play();
  EXPECT_EQ(preview.PlayingIndex(), 1);
  EXPECT_TRUE(PlayingPast(100));
}

TEST_F(Preview, SeekBar) {
  preview.Play();
  ASSERT_TRUE(PlayingPast(100));
  preview.Pause();
  const auto bar = preview.SeekBarRefresh();
  ASSERT_TRUE(bar);
  // The bar counts in seconds, so the 4-second clip gives a maximum of 4.
  EXPECT_EQ(bar->maximum, 4);
  preview.SeekBarPressed();
  EXPECT_FALSE(preview.SeekBarRefresh()) << "no refresh while the bar is held";
  preview.SeekBarReleased(2, 4);
  ASSERT_TRUE(PumpUntil([&] { return std::abs(graph.PositionMs() - 2000) < 100; }))
      << graph.PositionMs();
  EXPECT_EQ(preview.SeekBarRefresh()->position, 2);
}

TEST_F(Preview, SnapshotsAtTheSourceSizeNextToEarlierOnes) {
  preview.Play();
  ASSERT_TRUE(PlayingPast(100));
  preview.Pause();
  preview.SeekBarReleased(1500, 4000);  // the middle of second 1
  // Until the picture of that moment is on the surface.
  ASSERT_TRUE(PumpUntil([&] {
    const Picture shown = graph.LatestPicture();
    const uint8_t* centre =
        shown.pixels.data() + shown.stride * (shown.height / 2) + 4 * (shown.width / 2);
    return Near({centre[2], centre[1], centre[0]}, SecondColour(1));
  }));

  const std::string first = preview.Snapshot();
  EXPECT_EQ(first, dir / "out/clip.bmp");
  EXPECT_EQ(host.sounds, 1);
  EXPECT_FALSE(preview.PreviewPaused()) << "playback goes on after a snapshot";
  const BitmapFacts facts = ReadBitmap(first);
  // The bitmap has the clip's own size of 320×240, as the test name states.
  EXPECT_EQ(facts.width, 320);
  EXPECT_EQ(facts.height, 240);
  EXPECT_EQ(facts.bits, 24);
  EXPECT_TRUE(Near(facts.centre, SecondColour(1)))
      << facts.centre.red << "," << facts.centre.green << "," << facts.centre.blue;

  EXPECT_EQ(preview.Snapshot(), dir / "out/clip-1.bmp");
  fs::remove(dir / "out/clip-1.bmp");
  WriteText(dir / "out/clip-2.bmp", "taken");
  // With clip-1 removed and clip-2 present, the name reused is clip-1, and the existing clip-2 is
  // not overwritten.
  EXPECT_EQ(preview.Snapshot(), dir / "out/clip-1.bmp");
  EXPECT_EQ(ReadText(dir / "out/clip-2.bmp"), "taken");
}

TEST_F(Preview, SnapshotNeedsAnOutputFolder) {
  preview.Play();
  ASSERT_TRUE(PlayingPast(100));
  host.folder = "";
  EXPECT_EQ(preview.Snapshot(), "");
  host.folder = dir / "gone";
  EXPECT_EQ(preview.Snapshot(), "");
  // An empty folder and a missing folder each give one message and one chooser request, and
  // neither plays the sound or writes a file.
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], "Please select an output folder!");
  EXPECT_EQ(host.messages[1], "The output folder \"" + (dir / "gone") +
                                  "\"\n\rdoes not exist or has been deleted!\n\r"
                                  "Please choose a new output folder.");
  EXPECT_EQ(host.choosers, 2);
  EXPECT_EQ(host.sounds, 0);
  EXPECT_TRUE(fs::is_empty(dir / "out"));
  EXPECT_FALSE(preview.PreviewPaused());
}

TEST_F(Preview, AFileThatCannotPlayStaysBlackAndSilent) {
  const std::string junk = dir / "junk.avi";
  WriteText(junk, "not media at all");
  host.captions = {junk};
  preview.Play();
  std::this_thread::sleep_for(300ms);
  // The predicate never holds, so this simply processes the player's reports for 300 ms.
  PumpUntil([&] { return false; }, 300ms);
  EXPECT_FALSE(graph.Loaded());
  EXPECT_TRUE(Black(graph.LatestPicture()));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(preview.Snapshot(), "");
}

TEST_F(Preview, SpeakerMenu) {
  const struct {
    int choice;
    int attenuation;
    const char* glyph;
  } cases[] = {{0, -7397, "spkmute"}, {1, -554, "spkhalf"}, {2, 0, "spkfull"}};
  preview.Play();
  ASSERT_TRUE(PumpUntil([&] { return graph.Loaded(); }));
  for (const auto& c : cases) {
    // PreviewAttenuation turns each menu value into the attenuation listed with it: -7397, -554,
    // or 0 for full volume.
    EXPECT_EQ(PreviewAttenuation(kSpeakerChoices[c.choice].value), c.attenuation);
    preview.ChooseVolume(c.choice);
    EXPECT_EQ(host.glyph, c.glyph);
    EXPECT_NEAR(graph.PlayerVolume(), PlayerVolumeForAttenuation(c.attenuation), 0.01);
  }
  // "Mute" is faint, not silent: a gain of about -74 dB.
  EXPECT_NEAR(std::pow(PlayerVolumeForAttenuation(-7397) / 100, 3), std::pow(10, -73.97 / 20),
              1e-6);
  // A value of -5 gives -10000 and a value of 10000 gives 0.
  EXPECT_EQ(PreviewAttenuation(-5), -10000);
  EXPECT_EQ(PreviewAttenuation(10000), 0);
}

TEST_F(Preview, NothingButTheVolumeDuringAConversion) {
  preview.Play();
  ASSERT_TRUE(PlayingPast(100));
  host.converting = true;
  preview.Pause();
  // While converting, Pause, Stop, Snapshot and Play have no effect; only ChooseVolume still acts.
  EXPECT_FALSE(preview.PreviewPaused());
  preview.Stop();
  EXPECT_TRUE(graph.Active());
  EXPECT_EQ(preview.Snapshot(), "");
  host.selected = 1;
  preview.Play();
  EXPECT_EQ(preview.PlayingIndex(), 0);
  preview.ChooseVolume(1);
  EXPECT_EQ(host.glyph, "spkhalf");
  // Start stops the preview itself and lets the player go; adding files only stops it.
  preview.StopForAdding();
  // StopForAdding unloads the file but keeps the graph active, while StopForConversion deactivates
  // it.
  EXPECT_TRUE(graph.Active());
  EXPECT_TRUE(PumpUntil([&] { return !graph.Loaded(); }));
  preview.StopForConversion();
  EXPECT_FALSE(graph.Active());
}

TEST(SnapSound, AShortShutterWaveThatPlaysToItsEnd) {
  std::setlocale(LC_NUMERIC, "C");
  const std::vector<uint8_t>& wav = ShutterSoundWav();
  // The file must be longer than the 44-byte canonical wave header, with "RIFF" at offset 0 and
  // "WAVE" at offset 8.
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(PlayShutterSound());
  // PlayShutterSound must return within 5 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "bounded even without a device";
}

}  // namespace
