// Settings texts turned into engine values: numbers, frame rates, frame sizes, codecs.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "profiles/catalogue/FormatCatalogue.h"
#include "profiles/tables/FillSettings.h"
#include "tasks/mapping/CodecNames.h"
#include "tasks/mapping/FrameRateText.h"
#include "tasks/mapping/FrameSizeText.h"
#include "tasks/mapping/ModernEncoding.h"
#include "tasks/mapping/SettingNumbers.h"

namespace {

TEST(SettingNumbers, ReadTheNumberBeforeTheFirstBlank) {
  const struct {
    const char* text;
    int number;
    int bitRate;       // BitRateOfText
    // AudioBitRateOfText scales by 1000 only for the Kbps texts, so "12200 bps" stays 12200, but
    // BitRateOfText multiplies by 1000 whatever the unit: "44100 Hz" gives 44100000.
    int audioBitRate;  // AudioBitRateOfText
  } cases[] = {
      {"512 Kbps", 512, 512000, 512000},     {"384  Kbps", 384, 384000, 384000},
      {"12200 bps", 12200, 12200000, 12200}, {"4750 bps", 4750, 4750000, 4750},
      {"44100 Hz", 44100, 44100000, 44100},  {"8000  Hz", 8000, 8000000, 8000},
      {"8000  bps", 8000, 8000000, 8000},    {"512", 512, 512000, 512},  // no blank: the whole text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // NumberOfText and SampleRateOfText read the same leading number, and two blanks, as in "384
    // Kbps", still end it at the first.
    EXPECT_EQ(NumberOfText(c.text), c.number);
    EXPECT_EQ(SampleRateOfText(c.text), c.number);
    EXPECT_EQ(BitRateOfText(c.text), c.bitRate);
    EXPECT_EQ(AudioBitRateOfText(c.text), c.audioBitRate);
  }
}

TEST(SettingNumbers, EmptyVideoBitRateBoxReadsAsZero) {
  // The empty video box gives 0 instead of throwing, unlike NumberOfText on "".
  EXPECT_EQ(BitRateOfText(""), 0);
  // The audio rule reads a text without "Kbps" as a plain number, and "" is none.
  EXPECT_THROW(AudioBitRateOfText(""), ConversionError);
}

TEST(SettingNumbers, TextsThatAreNoNumberRaiseAConversionError) {
  // Throws for nothing before the blank, for words, for a decimal point, and for 99999999999,
  // which is beyond the int range.
  for (const char* text : {"", " Hz", "Auto", "abc Kbps", "12.5 Kbps", "99999999999 Hz"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(NumberOfText(text), ConversionError);
  }
  EXPECT_THROW(BitRateOfText("Auto"), ConversionError);
  // 9999999 fits in an int, but times 1000 it passes 2147483647, so the scaled value throws.
  EXPECT_THROW(BitRateOfText("9999999 Kbps"), ConversionError);  // too large once scaled
}

TEST(FrameRate, AutoGives25AndOtherTextsEndAtTheFirstBlank) {
  const struct {
    const char* box;
    const char* rate;
  } cases[] = {
      {" Auto", "25"},
      {"Auto", "25"},
      {" AUTO  ", "25"},
      {"29.97 fps", "29.97"},
      {"25 fps [PAL]", "25"},
      {"23.976 fps [NTSC]", "23.976"},
      {"15.0 fps", "15.0"},
      {"", ""},  // emptied box: no rate is passed
      // today's formats keep the source's rate: no rate is passed
      {"Same as Source", ""},
      {" same as source ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    // "Auto" in any case and with blanks around it gives "25"; other texts are cut at the first
    // blank and kept as typed, so "15.0" stays "15.0".
    EXPECT_EQ(FrameRateText(c.box), c.rate);
  }
  // A default SettingsModel gives "25", the same as Auto.
  EXPECT_EQ(FrameRateText(SettingsModel()), "25");
}

// The rate texts read once as exact fractions, as the engine would read them; anything
// else is left to the engine as text.
TEST(FrameRate, ReadOnceAsAnExactFraction) {
  const struct {
    const char* text;
    // nullopt means the text is not read as a fraction.
    std::optional<FrameRate> rate;
  } cases[] = {
      {"25", FrameRate{25, 1}},
      {"15.0", FrameRate{15, 1}},
      {"29.97", FrameRate{2997, 100}},
      {"23.976", FrameRate{2997, 125}},
      {"14.985", FrameRate{2997, 200}},
      {"0", FrameRate{0, 1}},
      {"", std::nullopt},
      {"30000/1001", std::nullopt},
      {"ntsc", std::nullopt},
      {"2.5.1", std::nullopt},
      {".5", std::nullopt},
      {"-25", std::nullopt},
      {"99999999999", std::nullopt},
      {"1.0000001", std::nullopt},
  };
  // Decimals become reduced fractions: "23.976" is 23976/1000, reduced by 8 to 2997/125, and
  // "14.985" is 14985/1000, reduced by 5 to 2997/200; a slash form, a leading dot, a sign, an
  // out-of-range number and "1.0000001" with seven decimals all give nullopt.
  for (const auto& c : cases) EXPECT_EQ(FrameRateOfText(c.text), c.rate) << c.text;
}

TEST(FrameSize, CutsTheLabelAndRemovesBlanks) {
  const struct {
    const char* box;
    const char* size;
    // FrameSizeOption is nullopt for any text that is not a width-by-height pair, while
    // FrameSizeText still passes "Auto" and "" through and turns "Original Video Size" into
    // "original".
    std::optional<std::string> option;  // FrameSizeOption
  } cases[] = {
      {"320 x 240 (VGA)", "320x240", "320x240"},
      {"128 x 96 (SQCIF)", "128x96", "128x96"},
      {"128 x 96   (SQCIF)", "128x96", "128x96"},
      {"704 x 576 (4CIF)", "704x576", "704x576"},
      {"720 x 480", "720x480", "720x480"},
      {"320 x 240 ", "320x240", "320x240"},
      {"Original Video Size", "original", std::nullopt},
      {"Auto", "Auto", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    // The parenthesised label is cut however many blanks come before it, and the blanks around the
    // x are removed.
    EXPECT_EQ(FrameSizeText(c.box), c.size);
    EXPECT_EQ(FrameSizeOption(c.box), c.option);
  }
}

TEST(CodecMapping, VideoNamesInAnyCase) {
  const struct {
    const char* box;
    const char* full;
    // Full maps a name to a base encoder, while Short keeps the lowercased box text: "wmv2x" gives
    // wmv2 against wmv2x, and "MPEG4_QT" gives mpeg4 against mpeg4_qt.
    const char* shortName;
  } cases[] = {
      {"XVid", "libxvid", "libxvid"},
      {"XVID", "libxvid", "libxvid"},
      {"xvid", "libxvid", "libxvid"},
      {"H264", "libx264", "libx264"},
      {"MPEG4", "mpeg4", "mpeg4"},
      {"WMV2", "wmv2", "wmv2"},
      {"wmv2x", "wmv2", "wmv2x"},
      {"MPEG4_QT", "mpeg4", "mpeg4_qt"},
      {"H263", "h263", "h263"},
      {"RV10", "rv10", "rv10"},
      {"RV20", "rv20", "rv20"},
      {"MSMPEG4", "msmpeg4", "msmpeg4"},
      {"MPEG1VIDEO", "mpeg1video", "mpeg1video"},
      {"MPEG2VIDEO", "mpeg2video", "mpeg2video"},
      {"RAWVIDEO", "rawvideo", "rawvideo"},
      {"FLV", "flv", "flv"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    EXPECT_EQ(MapVideoCodec(c.box, CodecMapping::Full), c.full);
    // XVid, XVID and xvid all give libxvid, and an empty box gives an empty name in both modes.
    EXPECT_EQ(MapVideoCodec(c.box, CodecMapping::Short), c.shortName);
  }
}

TEST(CodecMapping, AudioNamesInAnyCase) {
  const struct {
    const char* box;
    // Box texts can name a container rather than a codec: "asf" gives mp3 and "RA" gives ac3. The
    // mapping is one step only: "m4a" gives the text mpeg4aac, while "mpeg4aac" itself gives
    // libfaac.
    const char* encoder;
  } cases[] = {
      {"aac", "libfaac"},
      {"AC3", "ac3"},
      {"flac", "flac"},
      {"asf", "mp3"},
      {"MP3", "libmp3lame"},
      {"m4a", "mpeg4aac"},
      {"mpeg4aac", "libfaac"},
      {"RA", "ac3"},
      {"wma7x", "wmav2"},
      {"wav", "pcm_s16le"},
      {"mpeg4aac_qt", "libfaac"},
      {"amr_nb", "libamr_nb"},
      {"wmav2", "wmav2"},
      {"vorbis", "vorbis"},
      {"pcm_s16le", "pcm_s16le"},
      {"pcm_s16be", "pcm_s16be"},
      {"MP2", "mp2"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    EXPECT_EQ(MapAudioCodec(c.box), c.encoder);
  }
}

TEST(CodecMapping, AudioOnlyExtensions) {
  for (const char* ext :
       {"aac", "ac3", "au", "mp2", "MP3", "wav", "WMA", "ra", "m4a", "ASF", "amr"}) {
    // Matching ignores case, as MP3, WMA and ASF show.
    EXPECT_TRUE(IsAudioOnlyExtension(ext)) << ext;
  }
  // Neither the prefix "mp" nor the empty text counts, and ogg is rejected in either case.
  for (const char* ext : {"ogg", "OGG", "flv", "mp4", "3gp", "mpg", "", "mp"}) {
    EXPECT_FALSE(IsAudioOnlyExtension(ext)) << ext;
  }
}

}  // namespace

namespace {

// Every codec that today's setting tables offer has its encoder, and every video codec
// one quality value per row of the Video Quality box.
TEST(ModernEncoding, EveryCodecOfTodaysTablesIsMapped) {
  for (const CatalogueEntry& entry : kCatalogue) {
    // Only entries of the Modern group are checked.
    if (entry.group != FormatGroup::Modern) continue;
    SCOPED_TRACE(std::string(entry.caption));
    SettingsModel model;
    // ASSERT returns from the whole test body, so a failed fill leaves the later entries
    // unchecked.
    ASSERT_TRUE(FillSettings(model, entry.table, entry.variant));
    for (const ComboBox* box : {&model.ComboVideoCodec, &model.ComboAudioCodec}) {
      for (const std::string& text : box->Items()) {
        const ModernCodec* codec = FindModernCodec(text);
        // This must hold before codec is dereferenced below.
        ASSERT_NE(codec, nullptr) << text;
        EXPECT_FALSE(codec->encoder.empty());
        // Only video codecs need a quality option and quality values; audio codecs need just an
        // encoder.
        if (box == &model.ComboVideoCodec) {
          EXPECT_FALSE(codec->qualityOption.empty());
          for (std::string_view value : codec->quality) EXPECT_FALSE(value.empty());
        }
      }
    }
  }
  // Unlike MapVideoCodec, which accepts names in any case, FindModernCodec returns nullptr for
  // "h264".
  EXPECT_EQ(FindModernCodec("h264"), nullptr);  // box texts, matched exactly
}

}  // namespace
