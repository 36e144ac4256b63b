#pragma once
// The setting tables' rows, one lookup per table; FillSettings walks them all. The tables
// of one family share a source file.

#include <span>

#include "profiles/tables/SettingRow.h"

// VideoFormatTables.cpp: the video formats.
std::span<const SettingRow> ThreeGpSettings();    // 3GP and 3G2
std::span<const SettingRow> AviSettings();        // normal, DivX, XviD, uncompressed
std::span<const SettingRow> MovSettings();        // QuickTime
std::span<const SettingRow> Mp4Settings();        // MPEG-4 video
std::span<const SettingRow> MpegSettings();       // MPEG-1 and MPEG-2 movies
std::span<const SettingRow> RealMediaSettings();  // Real video and Real audio
std::span<const SettingRow> WmvSettings();        // Windows Media video
std::span<const SettingRow> FlashSettings();      // SWF and FLV

// DiscFormatTables.cpp: Video CD, Super Video CD and DVD.
std::span<const SettingRow> VideoCdSettings();  // Video CD and Super Video CD
std::span<const SettingRow> DvdSettings();

// AudioFormatTables.cpp: the catalogue's audio section (ASF among them).
std::span<const SettingRow> AacSettings();
std::span<const SettingRow> AsfSettings();  // Advanced Streaming Format
std::span<const SettingRow> AuSettings();   // SUN audio
std::span<const SettingRow> M4aSettings();  // MPEG-4 audio files
std::span<const SettingRow> Mp3Mp2Settings();
std::span<const SettingRow> OggSettings();     // Ogg Vorbis
std::span<const SettingRow> WavWmaSettings();  // waveform audio and Windows Media audio

// AppleDeviceTables.cpp: the Apple devices.
std::span<const SettingRow> IPodSettings();
std::span<const SettingRow> AppleTvH264Settings();  // Apple TV with H.264 video
std::span<const SettingRow> AppleTvSettings();      // Apple TV with MPEG-4 video
std::span<const SettingRow> IPodTouchSettings();
std::span<const SettingRow> IPhoneSettings();

// PlayerDeviceTables.cpp: the other players and phones.
std::span<const SettingRow> ZuneSettings();
std::span<const SettingRow> PspSettings();  // PlayStation Portable
std::span<const SettingRow> Ps3Settings();  // PlayStation 3
std::span<const SettingRow> ArchosSettings();
std::span<const SettingRow> ZenSettings();     // Creative Zen Vision
std::span<const SettingRow> IRiverSettings();  // iRiver PMP100
std::span<const SettingRow> BlackBerrySettings();

// ModernFormatTables.cpp: today's codecs and containers.
std::span<const SettingRow> ModernSettings();
