// What choosing each catalogue entry does to every settings box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profiles/tables/FillSettings.h"
#include "profiles/tables/SharedItemLists.h"
#include "tests/profiles/ChooseFormat.h"
#include "tests/profiles/ExpectedLists.h"

using namespace expected;

namespace {

// What a box must hold after the table ran.
struct Box {
  // Kept means the box still holds only its "before" item, selected. Emptied means no items and no
  // row. Listed means exactly `items`, showing `selected`.
  enum Kind { Kept, Emptied, Listed } kind = Kept;
  Items items;
  std::string selected;  // empty: no row selected
};

// A box expected to hold `items`, showing the text `selected`.
Box L(Items items, std::string selected) { return {Box::Listed, std::move(items), selected}; }
// A box expected to hold the single `item`, selected; One("H264") expects {"H264"} showing "H264".
Box One(std::string item) { return {Box::Listed, {item}, item}; }
// The list ends with no row selected.
Box NoRow(Items items) { return {Box::Listed, std::move(items), ""}; }
// Items and selection are not read for Kept: ExpectBox compares the box with kBefore instead.
const Box kKept{};
const Box kEmptied{Box::Emptied, {}, ""};

// Appends `more` to a copy of `items`; Plus({"Auto"}, kTvFrame) gives eight items starting with
// "Auto".
Items Plus(Items items, const Items& more) {
  items.insert(items.end(), more.begin(), more.end());
  return items;
}

// One expectation shared by every entry in `entries`. ExpectCase checks the seven Box fields in
// the order given here, so the brace lists in Cases must follow this field order. Channels and
// aspect are only a selected text, because their lists never change.
struct TableCase {
  std::vector<int> entries;
  Box videoCodec, audioCodec, size, videoBitrate, frameRate, audioBitrate, samplingRate;
  std::string channels;  // the selected text; empty: not touched
  std::string aspect;
};

// Every box but channels and aspect starts with one item of its own, selected, so a kept
// box is told apart from a refilled one; channels and aspect start with no selection.
const Items kBefore{"before"};

// Gives the seven refillable boxes a state no table produces, so a box the table left alone shows
// up as Kept, and a refilled box must match its expected list exactly.
SettingsModel ModelBeforeChoice() {
  SettingsModel model;
  ShowWholeCatalogue(model);
  for (ComboBox* box : {&model.ComboVideoCodec, &model.ComboAudioCodec, &model.ComboVideoSize,
                        &model.ComboVideoBitrate, &model.ComboVideoFramerate,
                        &model.ComboAudioBitrate, &model.ComboSamplingRate}) {
    // The box is cleared first, so "before" is its only item, matching kBefore in ExpectBox.
    box->Clear();
    box->Add(kBefore[0]);
    box->SelectRow(0);
  }
  // Channels and aspect lose their selection, so an empty expected text can check that the table
  // did not select a row.
  model.ComboAudioChannels.SelectRow(-1);
  model.ComboAspectRatio.SelectRow(-1);
  return model;
}

// Checks one box against its expectation; the box name is added to the trace, so failures say
// which of the seven boxes is wrong.
void ExpectBox(const ComboBox& box, const Box& expected, const char* name) {
  SCOPED_TRACE(name);
  switch (expected.kind) {
    case Box::Kept:
      EXPECT_EQ(box.Items(), kBefore);
      EXPECT_EQ(box.Text(), kBefore[0]);
      break;
    case Box::Emptied:
      EXPECT_TRUE(box.Items().empty());
      EXPECT_EQ(box.SelectedRow(), -1);
      EXPECT_EQ(box.Text(), "");
      break;
    case Box::Listed:
      EXPECT_EQ(box.Items(), expected.items);
      EXPECT_EQ(box.Text(), expected.selected);
      // Text() alone cannot tell "no row" from a selected empty item, so an empty expectation also
      // requires row -1.
      if (expected.selected.empty()) {
        EXPECT_EQ(box.SelectedRow(), -1);
      }
      break;
  }
}

// For channels and aspect, the items must always be the fixed list, because a table may only pick
// a row there.
void ExpectFixedBox(const ComboBox& box, const Items& items, const std::string& selected,
                    const char* name) {
  SCOPED_TRACE(name);
  EXPECT_EQ(box.Items(), items);
  if (selected.empty()) {
    // An empty expectation means the table must not have selected any row.
    EXPECT_EQ(box.SelectedRow(), -1) << "expected untouched";
  } else {
    EXPECT_EQ(box.Text(), selected);
  }
}

// The lists that the channel and aspect boxes hold; the tables never change them.
const Items kChannels{"Stereo", "Mono"};
// Compared by exact text, so the items must stay exactly as the tables write them.
const Items kAspects{"Original", "4:3 (Standard", "16:9 (Wide Screen)"};

// The AVI variants that offer an audio choice list these codecs, with "pcm_s16le" selected.
const Items kAviAudio{"pcm_s16le", "mp3", "mp2", "ac3"};
const Items kPspSizes{"160 x 112", "320 x 240", "368 x 208", "480 x 272"};
const Items kPspVideo{"128 Kbps", "216 Kbps", "384 Kbps", "512 Kbps", "768 Kbps"};
const Items kPspFrames{"14.985 fps", "29.97 fps"};
const Items kPspAudio{"32 Kbps", "48 Kbps", "64 Kbps", "96 Kbps", "128 Kbps", "160 Kbps"};
const Items kPs3Video{"1200 Kbps", "1500 Kbps", "2000 Kbps", "2500 Kbps", "3000 Kbps"};
const Items kAppleTvH264Video{"512 Kbps",  "800 Kbps",  "1200 Kbps", "1500 Kbps",
                              "2000 Kbps", "2500 Kbps", "4000 Kbps", "7000 Kbps"};
const Items kFlashSample{"11025 Hz", "22050 Hz", "44100 Hz"};
// The first item has two blanks, as in kCommonSamplePadded; the AMR entries select it that way.
const Items kAmrSample{"8000  Hz", "16000 Hz"};

// Audio formats: the four video boxes are emptied.
TableCase Audio(std::vector<int> entries, Box codec, Box bitrate, Box sample) {
  // Audio-only entries empty the four video boxes (codec, size, bit rate and frame rate) and
  // select "Stereo" and "Original".
  return {entries,  kEmptied, codec,  kEmptied, kEmptied,
          kEmptied, bitrate,  sample, "Stereo", "Original"};
}

// Size and frame rate lists of the entries whose tables start with the source's values.
const Items kTodaySizes{
    "Original Video Size",   "640 x 360",   "854 x 480",       "1280 x 720 (HD)",
    "1920 x 1080 (Full HD)", "2560 x 1440", "3840 x 2160 (4K)"};
const Items kTodayFrames{"Same as Source", "23.976 fps", "24 fps",    "25 fps", "29.97 fps",
                         "30 fps",         "50 fps",     "59.94 fps", "60 fps"};
const Items kVideoSample{"44100 Hz", "48000 Hz"};

// Today's video formats: the source's size and rate unless chosen otherwise, no video bit
// rate.
TableCase Today(std::vector<int> entries, std::string video, std::string audio, Box bitrate,
                Box sample) {
  // The video bit rate box is emptied because these entries use a constant quality. Size and frame
  // rate start on "Original Video Size" and "Same as Source"; channels and aspect are set to
  // "Stereo" and "Original".
  return {entries,    One(video),
          One(audio), L(kTodaySizes, "Original Video Size"),
          kEmptied,   L(kTodayFrames, "Same as Source"),
          bitrate,    sample,
          "Stereo",   "Original"};
}

// Built once on first use and shared by three tests. Each case covers one or more entries that
// fill identical boxes, for example 22 and 73, the AVI row and an Xbox360 row.
// EveryEntryWithATableIsCovered requires every entry with a table to appear here.
const std::vector<TableCase>& Cases() {
  static const std::vector<TableCase> cases = {
      // 3GP, 3G2
      {{0, 1},
       L({"MPEG4", "H263", "H264"}, "MPEG4"),
       L({"amr_nb", "mpeg4aac"}, "amr_nb"),
       L({"128 x 96 (SQCIF)", "160 x 120 (QVGA)", "176 x 144 (QCIF)", "208 x 176", "220 x 176",
          "320 x 240 (VGA)", "352 x 288 (CIF)"},
         "176 x 144 (QCIF)"),
       L({"48 Kbps", "64 Kbps", "96 Kbps", "128 Kbps", "256 Kbps", "512 Kbps"}, "128 Kbps"),
       L({"Auto", "11 fps", "14.985 fps", "15 fps"}, "Auto"),
       L(kAmr, "7400 bps"),
       L({"8000  bps", "16000 bps"}, "8000  bps"),
       "Mono",
       ""},
      // iPod
      {{3},
       L({"MPEG4", "H264"}, "MPEG4"),
       One("mpeg4aac"),
       One("320 x 240"),
       L(kAppleVideo, "512 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "64 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "",
       ""},
      {{4, 6},
       L({"MPEG4", "H264"}, "MPEG4"),
       One("mpeg4aac"),
       One("640 x 480"),
       L(kAppleVideo, "1500 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "64 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "",
       ""},
      {{5},
       L({"MPEG4", "H264"}, "MPEG4"),
       One("mpeg4aac"),
       One("720 x 406"),
       L(kAppleVideo, "1500 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "Stereo",
       "Original"},
      // Apple TV H264
      {{7},
       One("H264"),
       One("mpeg4aac"),
       One("320 x 240"),
       L(kAppleTvH264Video, "1200 Kbps"),
       L(kCommonFrame, "29.97 fps"),
       L(kCommonAudio, "64 Kbps"),
       L(kCommonSample, "48000 Hz"),
       "Stereo",
       "Original"},
      {{8},
       One("H264"),
       One("mpeg4aac"),
       One("640 x 480"),
       L(kAppleTvH264Video, "2000 Kbps"),
       L(kCommonFrame, "29.97 fps"),
       L(kCommonAudio, "64 Kbps"),
       L(kCommonSample, "48000 Hz"),
       "Stereo",
       "Original"},
      {{9},
       One("H264"),
       One("mpeg4aac"),
       One("1280 x 720"),
       L(kAppleTvH264Video, "2500 Kbps"),
       L(kCommonFrame, "23.975 fps"),
       L(kCommonAudio, "64 Kbps"),
       L(kCommonSample, "48000 Hz"),
       "Stereo",
       "Original"},
      // Apple TV
      {{10, 12},
       One("MPEG4"),
       One("mpeg4aac"),
       One("640 x 480"),
       L(kAppleVideo, "1500 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "Stereo",
       "Original"},
      {{11},
       One("MPEG4"),
       One("mpeg4aac"),
       One("640 x 480"),
       L(kAppleVideo, "1200 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "96 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "Stereo",
       "Original"},
      // iPod Touch
      {{13},
       One("MPEG4"),
       One("mpeg4aac"),
       One("480 x 320"),
       L(kAppleVideo, "1200 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "80 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "",
       ""},
      {{14},
       One("MPEG4"),
       One("mpeg4aac"),
       One("640 x 480"),
       L(kAppleVideo, "1500 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "80 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "",
       ""},
      {{15},
       One("MPEG4"),
       One("mpeg4aac"),
       One("720 x 406"),
       L(kAppleVideo, "1500 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "Stereo",
       "Original"},
      // iPhone
      {{18},
       One("MPEG4"),
       One("mpeg4aac"),
       One("480 x 320"),
       L(kAppleVideo, "1200 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "80 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "Stereo",
       "Original"},
      {{19},
       One("MPEG4"),
       One("mpeg4aac"),
       One("640 x 480"),
       L(kAppleVideo, "1500 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "Stereo",
       "Original"},
      {{20},
       One("MPEG4"),
       One("mpeg4aac"),
       One("720 x 480"),
       L(kAppleVideo, "1500 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "Stereo",
       "Original"},
      // AVI variants
      {{22, 73},
       L({"MPEG4", "H264"}, "MPEG4"),
       L(kAviAudio, "pcm_s16le"),
       L(kCommonSize, "Original Video Size"),
       L(kAviVideo, "1200 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "48000 Hz"),
       "Stereo",
       "Original"},
      {{23},
       One("MPEG4"),
       One("mp3"),
       L(kCommonSize, "Original Video Size"),
       L(kAviVideo, "1200 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "48000 Hz"),
       "Stereo",
       "Original"},
      {{24},
       One("XVID"),
       One("mp3"),
       L(kCommonSize, "Original Video Size"),
       L(kAviVideo, "1200 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "48000 Hz"),
       "Stereo",
       "Original"},
      {{25},
       One("RAWVIDEO"),
       L(kAviAudio, "pcm_s16le"),
       L(kCommonSize, "Original Video Size"),
       L(kAviVideo, "1200 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "48000 Hz"),
       "Stereo",
       "Original"},
      // MOV, MP4
      {{26},
       One("MPEG4"),
       One("mpeg4aac"),
       L(kCommonSize, "Original Video Size"),
       L(kCommonVideo, "1200 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "Stereo",
       "Original"},
      {{27, 71},
       L({"MPEG4", "H264", "XVid"}, "MPEG4"),
       One("mpeg4aac"),
       L(kCommonSize, "Original Video Size"),
       L(kCommonVideo, "1200 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "Stereo",
       "Original"},
      // MPEG-1, MPEG-2
      {{28},
       One("MPEG1VIDEO"),
       One("mp2"),
       L(kCommonSize, "320 x 240 (VGA)"),
       L(kCommonVideo, "1600 Kbps"),
       L(kCommonFrame, "25.0 fps"),
       L(kCommonAudio, "192 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "Stereo",
       "Original"},
      {{29, 74},
       One("MPEG2VIDEO"),
       L({"mp2", "ac3"}, "mp2"),
       L(kCommonSize, "320 x 240 (VGA)"),
       L(kCommonVideo, "2000 Kbps"),
       L(kCommonFrame, "25.0 fps"),
       L(kCommonAudio, "192 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "Stereo",
       "Original"},
      // RM
      {{30},
       L({"RV10", "RV20"}, "RV10"),
       One("ac3"),
       L(kCommonSize, "320 x 240 (VGA)"),
       L({"384  Kbps", "400  Kbps", "600  Kbps", "1200 Kbps", "1800 Kbps", "2200 Kbps", "2600 Kbps",
          "3000 Kbps"},
         "384  Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSamplePadded, "48000 Hz"),
       "Stereo",
       "Original"},
      // WMV
      {{31, 72},
       One("WMV2"),
       One("wmav2"),
       L(kCommonSize, "320 x 240 (VGA)"),
       L(kCommonVideo, "1200 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "48000 Hz"),
       "Stereo",
       "Original"},
      // SWF, FLV
      {{32},
       One("FLV"),
       One("mp3"),
       L(kFlashSize, "Original Video Size"),
       L({"800 Kbps", "400 Kbps", "200 Kbps", "128 Kbps", "100 Kbps"}, "200 Kbps"),
       L(kFlashFrame, "15.0 fps"),
       L(kCommonAudio, "96 Kbps"),
       L(kFlashSample, "44100 Hz"),
       "Stereo",
       "Original"},
      {{33},
       One("FLV"),
       One("mp3"),
       L(kFlashSize, "Original Video Size"),
       L({"1200 Kbps", "512 Kbps", "368 Kbps", "200 Kbps", "120 Kbps"}, "368 Kbps"),
       L(kFlashFrame, "15.0 fps"),
       L(kCommonAudio, "96 Kbps"),
       L(kFlashSample, "44100 Hz"),
       "",
       ""},
      // Video CD, Super Video CD, DVD (DVD's size ends with no row)
      {{34},
       One("MPEG1VIDEO"),
       One("mp2"),
       L(kDiscSize, "352 x 240"),
       One("1150 Kbps"),
       L(kTvFrame, "29.97 fps [NTSC]"),
       L(kCommonAudio, "224 Kbps"),
       One("44100 Hz"),
       "",
       ""},
      {{35},
       One("MPEG2VIDEO"),
       One("mp2"),
       L(kDiscSize, "480 x 480"),
       One("2040 Kbps"),
       L(kTvFrame, "29.97 fps [NTSC]"),
       L(kCommonAudio, "224 Kbps"),
       One("44100 Hz"),
       "",
       ""},
      {{36},
       One("MPEG2VIDEO"),
       L({"ac3", "mp2"}, "ac3"),
       NoRow(Plus(kDiscSize, {"724 x 480", "724 x 576"})),
       One("6000 Kbps"),
       // "Auto": PAL or NTSC after the source's rate.
       L(Plus({"Auto"}, kTvFrame), "Auto"),
       L(kCommonAudio, "224 Kbps"),
       L({"44100 Hz", "48000 Hz", "54000 Hz", "96000 Hz"}, "48000 Hz"),
       "",
       ""},
      // ASF: its video rate ends with no row
      {{38},
       One("MSMPEG4"),
       One("mp3"),
       L(kCommonSize, "Original Video Size"),
       NoRow({"512 Kbps", "768 Kbps", "1200 Kbps", "1500 Kbps", "2000 Kbps", "2500 Kbps",
              "3000 Kbps"}),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "48000 Hz"),
       "Stereo",
       "Original"},
      // Audio formats
      Audio({37}, One("aac"), L(kCommonAudio, "128 Kbps"), L(kCommonSample, "48000 Hz")),
      Audio({39}, One("pcm_s16be"), L(kCommonAudio, "128 Kbps"), L(kCommonSample, "48000 Hz")),
      Audio({40}, One("mpeg4aac"), L(kCommonAudio, "128 Kbps"), L(kCommonSample, "48000 Hz")),
      Audio({41}, One("mp3"), L(kCommonAudio, "192 Kbps"), L(kCommonSample, "48000 Hz")),
      Audio({46}, One("mp2"), L(kCommonAudio, "224 Kbps"), L(kCommonSample, "48000 Hz")),
      Audio({42}, One("vorbis"), L(kCommonAudio, "160 Kbps"), L(kCommonSample, "48000 Hz")),
      Audio({43}, One("ac3"), L(kCommonAudio, "128 Kbps"), L(kCommonSamplePadded, "48000 Hz")),
      Audio({44}, One("pcm_s16le"), L(kCommonAudio, "128 Kbps"),
            L(kCommonSamplePadded, "44100 Hz")),
      Audio({45}, One("wmav2"), L(kCommonAudio, "128 Kbps"), L(kCommonSamplePadded, "48000 Hz")),
      // Zune (MPEG-4 and AVC end with no frame rate)
      {{49},
       L({"MPEG4", "H264"}, "MPEG4"),
       One("mpeg4aac"),
       L(kZuneSize, "320 x 240 "),
       L(kZuneVideo, "1500 Kbps"),
       NoRow({"29.97 fps"}),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSamplePadded, "44100 Hz"),
       "Stereo",
       "Original"},
      {{50},
       One("WMV2"),
       One("wmav2"),
       L(kZuneSize, "320 x 240 "),
       L(kZuneVideo, "1200 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSamplePadded, "48000 Hz"),
       "Stereo",
       "Original"},
      {{51},
       One("H264"),
       One("mpeg4aac"),
       L(kZuneSize, "320 x 240 "),
       L(kZuneVideo, "1500 Kbps"),
       NoRow({"29.97 fps"}),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSamplePadded, "44100 Hz"),
       "Stereo",
       "Original"},
      // PSP
      {{53, 54},
       L({"MPEG4", "H264", "XVID"}, "MPEG4"),
       One("mpeg4aac"),
       L(kPspSizes, "368 x 208"),
       L(kPspVideo, "768 Kbps"),
       L(kPspFrames, "29.97 fps"),
       L(kPspAudio, "64 Kbps"),
       One("24000 Hz"),
       "Stereo",
       "Original"},
      {{55},
       L({"MPEG4", "H264", "XVID"}, "MPEG4"),
       One("mpeg4aac"),
       L(kPspSizes, "368 x 208"),
       L(kPspVideo, "384 Kbps"),
       L(kPspFrames, "29.97 fps"),
       L(kPspAudio, "64 Kbps"),
       One("24000 Hz"),
       "Stereo",
       "Original"},
      {{56},
       L({"MPEG4", "H264", "XVID"}, "MPEG4"),
       One("mpeg4aac"),
       L(kPspSizes, "160 x 112"),
       L(kPspVideo, "128 Kbps"),
       L(kPspFrames, "29.97 fps"),
       L(kPspAudio, "64 Kbps"),
       One("24000 Hz"),
       "Stereo",
       "Original"},
      // PS3
      {{58, 59},
       One("H264"),
       One("mpeg4aac"),
       L({"640 x 480", "720 x 480", "720 x 576"}, "720 x 480"),
       L(kPs3Video, "1200 Kbps"),
       One("29.97 fps"),
       L(kCommonAudio, "96 Kbps"),
       L(kCommonSamplePadded, "44100 Hz"),
       "Stereo",
       "Original"},
      {{60},
       One("H264"),
       One("mpeg4aac"),
       One("1280 x 720"),
       L(kPs3Video, "2000 Kbps"),
       One("29.97 fps"),
       L(kCommonAudio, "96 Kbps"),
       L(kCommonSamplePadded, "44100 Hz"),
       "Stereo",
       "Original"},
      {{61},
       One("H264"),
       One("mpeg4aac"),
       One("1920 x 1072"),
       L(kPs3Video, "2000 Kbps"),
       One("29.97 fps"),
       L(kCommonAudio, "96 Kbps"),
       L(kCommonSamplePadded, "44100 Hz"),
       "Stereo",
       "Original"},
      // Portable players
      {{63},
       One("MPEG4"),
       L({"mp3", "mp2"}, "mp3"),
       L(kPortableSize, "480 x 272"),
       L(kPortableVideo, "1500 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "48000 Hz"),
       "",
       ""},
      {{64},
       One("MPEG4"),
       L({"mp3", "mp2"}, "mp3"),
       L(kPortableSize, "720 x 480"),
       L(kPortableVideo, "2000 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "48000 Hz"),
       "",
       ""},
      {{65, 66},
       One("MPEG4"),
       L({"mp3", "mp2"}, "mp3"),
       L(kPortableSize, "640 x 480"),
       L(kPortableVideo, "1500 Kbps"),
       L(kCommonFrame, "Auto"),
       L(kCommonAudio, "128 Kbps"),
       L(kCommonSample, "48000 Hz"),
       "",
       ""},
      // BlackBerry
      {{67},
       One("MPEG4"),
       One("mpeg4aac"),
       L(kBlackBerrySize, "320 x 240"),
       L({"80 Kbps", "128 Kbps", "200 Kbps", "256 Kbps", "300 Kbps", "512 Kbps"}, "300 Kbps"),
       L(kBlackBerryFrame, "24 fps"),
       L({"40 Kbps", "48 Kbps", "64 Kbps", "80 Kbps", "96 Kbps", "112 Kbps"}, "80 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "",
       ""},
      {{68},
       One("H263"),
       L({"mp3", "pcm_s16le"}, "mp3"),
       One("176 x 144"),
       L({"80 Kbps", "120 Kbps", "200 Kbps", "256 Kbps", "300 Kbps", "512 Kbps"}, "300 Kbps"),
       L(kBlackBerryFrame, "24 fps"),
       L(kCommonAudio, "64 Kbps"),
       L(kCommonSample, "44100 Hz"),
       "",
       ""},
      {{69},
       L({"MPEG4", "H263"}, "MPEG4"),
       L({"amr_nb", "mpeg4aac"}, "amr_nb"),
       L(kBlackBerrySize, "176 x 144"),
       L({"40 Kbps", "80 Kbps", "120 Kbps", "128 Kbps", "256 Kbps", "512 Kbps"}, "128 Kbps"),
       L({"Auto", "11 fps", "15 fps", "20 fps", "24 fps", "25 fps"}, "15 fps"),
       L(kAmr, "4750 bps"),
       L(kAmrSample, "8000  Hz"),
       "",
       ""},
      {{70},
       kEmptied,
       One("amr_nb"),
       kEmptied,
       kEmptied,
       kEmptied,
       L({"5150 bps", "5900 bps", "6700 bps", "7400 bps", "7950 bps", "10200 bps", "12200 bps"},
         "5900 bps"),
       L(kAmrSample, "8000  Hz"),
       "",
       ""},
      // Today's formats: the video quality is a constant quality, not a bit rate.
      Today({75, 79}, "H264", "AAC", L(kCommonAudio, "160 Kbps"), L(kVideoSample, "48000 Hz")),
      Today({76}, "H265", "AAC", L(kCommonAudio, "160 Kbps"), L(kVideoSample, "48000 Hz")),
      Today({77}, "VP9", "Opus", L(kCommonAudio, "128 Kbps"), One("48000 Hz")),
      Today({78}, "AV1", "Opus", L(kCommonAudio, "128 Kbps"), One("48000 Hz")),
      Today({80}, "ProRes 422", "PCM 16-bit", kEmptied, L(kVideoSample, "48000 Hz")),
      Audio({81}, One("Opus"), L(kCommonAudio, "128 Kbps"), One("48000 Hz")),
      Audio(
          {82}, One("FLAC"), kEmptied,
          L({"Same as Source", "44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz"}, "Same as Source")),
  };
  // The same vector is returned on every call, so tests that loop over it see the cases in one
  // fixed order.
  return cases;
}

// All nine boxes are checked; the failures of one entry are reported under the entry's caption
// trace.
void ExpectCase(const SettingsModel& model, const TableCase& c) {
  ExpectBox(model.ComboVideoCodec, c.videoCodec, "video codec");
  ExpectBox(model.ComboAudioCodec, c.audioCodec, "audio codec");
  ExpectBox(model.ComboVideoSize, c.size, "size");
  ExpectBox(model.ComboVideoBitrate, c.videoBitrate, "video bit rate");
  ExpectBox(model.ComboVideoFramerate, c.frameRate, "frame rate");
  ExpectBox(model.ComboAudioBitrate, c.audioBitrate, "audio bit rate");
  ExpectBox(model.ComboSamplingRate, c.samplingRate, "sample rate");
  ExpectFixedBox(model.ComboAudioChannels, kChannels, c.channels, "channels");
  ExpectFixedBox(model.ComboAspectRatio, kAspects, c.aspect, "aspect");
}

// Runs every entry of every case, so two entries that share one case must produce identical boxes.
TEST(SettingTables, EveryEntryFillsTheBoxesOfItsTable) {
  for (const TableCase& c : Cases()) {
    for (int entry : c.entries) {
      SCOPED_TRACE(std::string(kCatalogue[entry].caption));
      // A fresh "before" model for each entry, so what one entry leaves behind cannot hide a box
      // that another entry fails to fill.
      SettingsModel model = ModelBeforeChoice();
      ChooseRow(model, entry);
      ExpectCase(model, c);
    }
  }
}

TEST(SettingTables, EveryEntryWithATableIsCovered) {
  // Indexed by entry number, so every entry number in Cases must be below kCatalogueSize.
  std::vector<bool> covered(kCatalogueSize, false);
  for (const TableCase& c : Cases()) {
    for (int entry : c.entries) covered[entry] = true;
  }
  for (const CatalogueEntry& entry : kCatalogue) {
    // An entry counts only if it appears in a case exactly when it has a table. Giving a catalogue
    // entry a table therefore needs a new case, and a case for an entry without a table fails.
    EXPECT_EQ(covered[entry.number], entry.table != SettingTable::None) << entry.caption;
  }
}

TEST(SettingTables, ReservedEntriesLeaveEveryBoxAsItWas) {
  // Entries whose catalogue rows this test expects to leave every box as it was.
  for (int entry : {2, 16, 17, 21, 47, 48, 52, 57, 62}) {
    SCOPED_TRACE(entry);
    SettingsModel model = ModelBeforeChoice();
    // "FLV" is set first, so the expectation below shows that choosing the entry rewrites the
    // label to "MP4".
    model.OutputLabel = "FLV";
    ChooseRow(model, entry);
    // All seven boxes are expected to still hold "before", and channels and aspect no row.
    ExpectCase(model, {{}, kKept, kKept, kKept, kKept, kKept, kKept, kKept, "", ""});
    EXPECT_EQ(model.OutputLabel, "MP4");
  }
}

// Choosing an entry twice must replace the lists, not append to them. After a single choice, for
// example, the iPod's frame box must hold kCommonFrame once, not twice.
TEST(SettingTables, PickingTheSameFormatAgainGivesTheSameLists) {
  for (const TableCase& c : Cases()) {
    // Only the first entry of each case is rechosen.
    const int entry = c.entries.front();
    SCOPED_TRACE(std::string(kCatalogue[entry].caption));
    SettingsModel model = ModelBeforeChoice();
    ChooseRow(model, entry);
    ChooseRow(model, entry);
    ExpectCase(model, c);
  }
}

// MP3 (41) empties the video boxes, and FLV (33) must refill them from that empty state. FLV's
// case leaves channels and aspect untouched, so the user's "Mono" and "16:9 (Wide Screen)" remain.
TEST(SettingTables, FlvAfterMp3RefillsTheVideoBoxesAndKeepsChannelsAndAspect) {
  SettingsModel model;
  ShowWholeCatalogue(model);
  ChooseRow(model, 41);
  // Checks that MP3 really emptied the video boxes, so the refill below is tested from an empty
  // state.
  ASSERT_TRUE(model.ComboVideoBitrate.Items().empty());
  model.ComboAudioChannels.SelectText("Mono");
  model.ComboAspectRatio.SelectText("16:9 (Wide Screen)");

  ChooseRow(model, 33);

  EXPECT_EQ(model.ComboVideoCodec.Text(), "FLV");
  EXPECT_EQ(model.ComboVideoSize.Items(), kFlashSize);
  EXPECT_EQ(model.ComboVideoSize.Text(), "Original Video Size");
  EXPECT_EQ(model.ComboVideoBitrate.Text(), "368 Kbps");
  EXPECT_EQ(model.ComboVideoFramerate.Text(), "15.0 fps");
  EXPECT_EQ(model.ComboAudioChannels.Text(), "Mono");
  EXPECT_EQ(model.ComboAspectRatio.Text(), "16:9 (Wide Screen)");
}

// 3GP fills the audio bit rate box with the bits-per-second list kAmr. Choosing AAC (37) must
// replace the whole list with kCommonAudio, not just select a row in it.
TEST(SettingTables, AacAfterThreeGpReplacesTheBitsPerSecondList) {
  SettingsModel model;
  ShowWholeCatalogue(model);
  ChooseRow(model, 0);
  // Makes sure the starting state really is the bits-per-second list.
  ASSERT_EQ(model.ComboAudioBitrate.Items(), kAmr);

  ChooseRow(model, 37);

  EXPECT_EQ(model.ComboAudioBitrate.Items(), kCommonAudio);
  EXPECT_EQ(model.ComboAudioBitrate.Text(), "128 Kbps");
  EXPECT_EQ(model.ComboSamplingRate.Text(), "48000 Hz");
}

// FillSettings returns false both for a variant its table does not have and for
// SettingTable::None. Neither call may change a box, so all seven still hold "before".
TEST(SettingTables, UnknownTableOrVariantChangesNothing) {
  SettingsModel model = ModelBeforeChoice();
  EXPECT_FALSE(FillSettings(model, SettingTable::Avi, "DivX"));
  EXPECT_FALSE(FillSettings(model, SettingTable::None, ""));
  ExpectCase(model, {{}, kKept, kKept, kKept, kKept, kKept, kKept, kKept, "", ""});
}

// The iPhone table accepts "320 x 240" as a variant and fills the size list and both bit rates as
// it does for "480 x 320".
TEST(SettingTables, IPhoneAcceptsTheSmallSizeVariantWithTheValuesOfTheFirst) {
  SettingsModel viaFirst = ModelBeforeChoice();
  SettingsModel viaSmall = ModelBeforeChoice();
  ASSERT_TRUE(FillSettings(viaFirst, SettingTable::IPhone, "480 x 320"));
  ASSERT_TRUE(FillSettings(viaSmall, SettingTable::IPhone, "320 x 240"));
  EXPECT_EQ(viaSmall.ComboVideoSize.Items(), viaFirst.ComboVideoSize.Items());
  EXPECT_EQ(viaSmall.ComboVideoBitrate.Text(), viaFirst.ComboVideoBitrate.Text());
  EXPECT_EQ(viaSmall.ComboAudioBitrate.Text(), viaFirst.ComboAudioBitrate.Text());
}

// A single model is reused, and each choice switches to a different kind of video quality rows.
// The rows picked before the loop (1 for video, 3 for audio) must survive every refill.
TEST(SettingTables, QualityRowsSayWhatTheyMeanAndKeepTheUsersChoice) {
  const Items classic{"Highest", "Higher", "Normal", "Lower", "Lowest"};
  const Items constant{"Highest (largest file)", "High (larger file)", "Normal",
                       "Low (smaller file)", "Lowest (smallest file)"};
  const Items proRes{"Highest (ProRes 422 HQ)", "High (ProRes 422 HQ)", "Normal (ProRes 422)",
                     "Low (ProRes 422 LT)", "Lowest (ProRes 422 Proxy)"};
  const struct {
    int entry;
    const Items& rows;
  } cases[] = {{78, constant}, {33, classic}, {80, proRes}, {41, classic}, {75, constant}};
  SettingsModel model;
  ShowWholeCatalogue(model);
  // Set once before the loop; no choice below selects a quality row.
  model.ComboVideoQuality.SelectRow(1);
  model.ComboAudioQuality.SelectRow(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(kCatalogue[c.entry].caption));
    ChooseRow(model, c.entry);
    // Which row labels the video box gets depends on the entry, while the audio quality box keeps
    // the classic labels for all five entries.
    EXPECT_EQ(model.ComboVideoQuality.Items(), c.rows);
    EXPECT_EQ(model.ComboVideoQuality.SelectedRow(), 1);
    EXPECT_EQ(model.ComboAudioQuality.Items(), classic);
    EXPECT_EQ(model.ComboAudioQuality.SelectedRow(), 3);
  }
}

// FillCommonLists refills the size, video bit rate, frame rate, audio bit rate and sample rate
// boxes with their shared lists and selects no row in any of them.
TEST(SettingTables, CommonListsFillFiveBoxesWithoutSelecting) {
  SettingsModel model = ModelBeforeChoice();
  FillCommonLists(model);
  ExpectBox(model.ComboVideoSize, NoRow(kCommonSize), "size");
  ExpectBox(model.ComboVideoBitrate, NoRow(kCommonVideo), "video bit rate");
  ExpectBox(model.ComboVideoFramerate, NoRow(kCommonFrame), "frame rate");
  ExpectBox(model.ComboAudioBitrate, NoRow(kCommonAudio), "audio bit rate");
  ExpectBox(model.ComboSamplingRate, NoRow(kCommonSample), "sample rate");
  // The codec box still holds "before", so only those five boxes are touched.
  ExpectBox(model.ComboVideoCodec, kKept, "video codec");
}

}  // namespace
