/*
 * Expected item lists for the settings boxes, shared by the table tests and written out as users
 * see them. Each list is compared item for item with ComboBox::Items(), so the order, the blanks
 * and the suffixes must match what the setting tables fill in exactly. Each list is declared
 * inline const, so every test file that includes this header uses the same object.
 */
#pragma once
// Item lists several setting tables share, written out as users see them.

#include <string>
#include <vector>

using Items = std::vector<std::string>;

namespace expected {

// The audio bit rate list used by most video and audio entries; the quality presets pick rates
// such as "96 Kbps" or "160 Kbps" from it by exact text.
inline const Items kCommonAudio{"32 Kbps",  "40 Kbps",  "48 Kbps",  "64 Kbps",  "80 Kbps",
                                "96 Kbps",  "112 Kbps", "128 Kbps", "160 Kbps", "192 Kbps",
                                "224 Kbps", "256 Kbps", "320 Kbps"};
inline const Items kCommonSample{"8000 Hz",  "16000 Hz", "22050 Hz", "32000 Hz",
                                 "44100 Hz", "48000 Hz", "54000 Hz", "96000 Hz"};
// Differs from kCommonSample only in its first item, which has two blanks before "Hz"; entries
// whose tables write it that way fail if compared with kCommonSample.
inline const Items kCommonSamplePadded{"8000  Hz", "16000 Hz", "22050 Hz", "32000 Hz",
                                       "44100 Hz", "48000 Hz", "54000 Hz", "96000 Hz"};
inline const Items kCommonFrame{"Auto",     "14.985 fps", "15.0 fps", "23.975 fps",
                                "25.0 fps", "29.97 fps",  "30.0 fps"};
// The disc entries' frame rates; the DVD case puts "Auto" in front of it with Plus.
inline const Items kTvFrame{"23.976 fps [NTSC]", "24 fps", "25 fps [PAL]", "29.97 fps [NTSC]",
                            "30.0 fps",          "50 fps", "59.94 fps"};
// Besides the tables, FillCommonLists also fills the size box with this list, with no row
// selected.
inline const Items kCommonSize{
    "Original Video Size", "128 x 96 (SQCIF)", "160 x 120 (QVGA)", "176 x 120", "176 x 144 (QCIF)",
    "192 x 144",           "208 x 176",        "220 x 176",        "240 x 180", "320 x 200",
    "320 x 240 (VGA)",     "352 x 240",        "352 x 288 (CIF)",  "480 x 272", "480 x 360",
    "480 x 480",           "480 x 576",        "624 x 352",        "640 x 352", "640 x 480",
    "704 x 576 (4CIF)",    "720 x 480",        "720 x 576"};
inline const Items kCommonVideo{"192 Kbps",  "200 Kbps",  "216 Kbps",  "384 Kbps",  "512 Kbps",
                                "640 Kbps",  "768 Kbps",  "1000 Kbps", "1200 Kbps", "1500 Kbps",
                                "1600 Kbps", "2000 Kbps", "2500 Kbps"};
// Differs from kCommonVideo: it has 256 and 800 Kbps but not 1600 and 2000 Kbps, while "1200 Kbps"
// is in both lists.
inline const Items kAviVideo{"192 Kbps",  "200 Kbps",  "216 Kbps", "256 Kbps", "384 Kbps",
                             "512 Kbps",  "640 Kbps",  "768 Kbps", "800 Kbps", "1000 Kbps",
                             "1200 Kbps", "1500 Kbps", "2500 Kbps"};
inline const Items kAppleVideo{"512 Kbps", "800 Kbps", "1200 Kbps", "1500 Kbps", "2500 Kbps"};
// Rates in bits per second; the audio-only BlackBerry AMR entry expects this list without its
// first item, "4750 bps".
inline const Items kAmr{"4750 bps", "5150 bps", "5900 bps",  "6700 bps",
                        "7400 bps", "7950 bps", "10200 bps", "12200 bps"};
inline const Items kFlashSize{"Original Video Size", "128 x 96 (SQCIF)", "160 x 120 (QVGA)",
                              "176 x 144 (QCIF)",    "320 x 240 (VGA)",  "352 x 240",
                              "352 x 288 (CIF)",     "480 x 272",        "640 x 480",
                              "704 x 576 (4CIF)"};
inline const Items kFlashFrame{"Auto",       "8 fps",     "10 fps",   "12 fps",
                               "14.985 fps", "15.0 fps",  "20 fps",   "23.975 fps",
                               "25.0 fps",   "29.97 fps", "30.0 fps", "60 fps"};
// The DVD case appends two more sizes to this list with Plus.
inline const Items kDiscSize{"128 x 96 (SQCIF)", "176 x 144 (QCIF)", "352 x 240",
                             "352 x 288 (CIF)",  "480 x 272",        "480 x 480",
                             "640 x 480",        "704 x 576 (4CIF)"};
// The first item ends in a blank, and the Zune cases select it with that blank, so it must stay.
inline const Items kZuneSize{"320 x 240 ", "640 x 480"};
inline const Items kZuneVideo{"256 Kbps",  "512 Kbps",  "768 Kbps",
                              "1200 Kbps", "1500 Kbps", "2000 Kbps"};
inline const Items kPortableVideo{"800 Kbps", "1200 Kbps", "1500 Kbps", "2000 Kbps", "2500 Kbps"};
// Not in ascending order: "720 x 480" comes before "640 x 480", and the comparison checks the
// order.
inline const Items kPortableSize{"Auto",      "160 x 120", "320 x 240",
                                 "480 x 272", "720 x 480", "640 x 480"};
// Frame rates shared by the two BlackBerry video entries that use it.
inline const Items kBlackBerryFrame{"11 fps", "15 fps", "20 fps", "24 fps", "25 fps"};
inline const Items kBlackBerrySize{"176 x 144", "240 x 180", "320 x 240"};

}  // namespace expected
