#pragma once
// The option state of one engine object: one field per option of the engine's
// vocabulary, written by the option handlers and read by the run. Reset() writes the
// defaults; every field without an initialiser below defaults to zero, empty or false.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
#include <libswscale/swscale.h>
}

#include "engine/base/EngineLimits.h"
#include "engine/base/StoppedFile.h"
#include "engine/picture/PictureOps.h"
#include "media/MediaPtr.h"

struct AVInputFormat;
struct AVOutputFormat;

// "map": which input stream feeds the next output stream, and which stream it syncs to.
struct TStreamMap {
  int fileIndex = 0;
  int streamIndex = 0;
  int syncFileIndex = 0;
  int syncStreamIndex = 0;
  // A map by media type ("0:a" every audio stream of input 0, "0:v:0" its first video
  // stream) until its output opens, which turns it into one map per stream it matches.
  char mediaType = '\0';  // 'v', 'a' or 's'; none for a map by stream number
  int ofType = -1;        // the n-th stream of the type; -1 for every one
};

// "map_meta_data": which input's meta data an output gets.
struct TMetaDataMap {
  int outFile = 0;
  int inFile = 0;
};

// What the options say of the next stream of one kind (video, audio, subtitles).
struct StreamKindOptions {
  std::string codecName;    // "vcodec", "acodec", "scodec"; empty: the format's own
  bool streamCopy = false;  // the codec name was "copy"
  bool disable = false;     // "vn", "an", "sn"
  uint32_t codecTag = 0;    // "vtag", "atag"
  std::string language;     // "alang", "slang"
  int frameLimit = std::numeric_limits<int32_t>::max();  // "vframes", "aframes"

  // What holds for one stream only, cleared once a stream of the kind is made.
  void EndStream() {
    disable = false;
    codecName.clear();
    streamCopy = false;
    language.clear();
  }
  // Ends the stream when it goes out of scope, whatever happens on the way.
  struct Ending {
    StreamKindOptions& kind;
    ~Ending() { kind.EndStream(); }
  };
};

struct EngineOptions {
  StreamKindOptions video, audio, subtitle;
  std::array<StreamKindOptions*, 3> StreamKinds() { return {&video, &audio, &subtitle}; }
  std::vector<TStreamMap> streamMaps;
  std::vector<TMetaDataMap> metaDataMaps;

  // Formats ("f").
  const AVInputFormat* inputFormat = nullptr;
  const AVOutputFormat* outputFormat = nullptr;
  bool pgmyuvCompatibility = false;

  // Time and size limits ("t", "fs", "ss", "itsoffset", "itsscale").
  int64_t recordingTimeUs = std::numeric_limits<int64_t>::max();
  int64_t outputSizeLimitBytes = 0;
  int64_t startTimeUs = 0;
  int64_t inputTsOffsetUs = 0;
  std::array<double, MAX_STREAMS> inputStreamTimeScale{};  // for the next input; 0 = none

  // Meta data ("title", ..., "timestamp").
  std::string title, author, copyright, comment, genre, album;
  int year = 0;
  int track = 0;
  int64_t recordingTimestampS = 0;

  int dataFrameLimit = std::numeric_limits<int32_t>::max();  // "dframes"

  // Switches and integers of the general group.
  bool doPacketDump = false;   // "dump"
  bool doHexDump = false;      // "hex"
  bool rateEmulation = false;  // "re"
  bool loopInput = false;      // "loop_input"
  bool neverReplace = false;   // "n": outputs get a free numbered name, never an existing one
  StoppedFile stoppedFile = StoppedFile::Keep;  // "stopped": what a stopped run's file becomes
  int loopOutput = -1;                          // "loop_output": -1 = no loop
  int verbosity = 1;                            // "v"
  int videoSyncMethod = -1;                     // "vsync": -1 = automatic
  int audioSyncMethod = 0;                      // "async"
  double audioDriftThreshold = 0.1;
  int videoGlobalHeader = 0;    // "vglobal"
  bool copyTimestamps = false;  // "copyts"
  bool shortest = false;        // "shortest"
  double dtsDeltaThreshold = 10.0;
  int programId = 0;  // "programid": 0 = none

  // Video geometry ("r", "s", "aspect", "pix_fmt", crop and pad sides).
  AVRational frameRate{0, 0};
  int frameWidth = 0;
  int frameHeight = 0;
  float frameAspectRatio = 0;
  int framePixelFormat = -1;      // AVPixelFormat; -1 = none
  bool pixelFormatGiven = false;  // by "pix_fmt" (or a target), not taken from the input
  int cropTop = 0, cropBottom = 0, cropLeft = 0, cropRight = 0;
  int padTop = 0, padBottom = 0, padLeft = 0, padRight = 0;
  PadColour padColor;  // "padcolor"

  // Video coding.
  bool intraOnly = false;  // "intra"
  int videoDiscard = 0;    // "vdt"
  float videoQScale = 0;   // "qscale"
  std::string rcOverride;  // "rc_override"
  int meThreshold = 0;
  bool sameQuality = false;       // "sameq"
  int pass = 0;                   // "pass": 0, 1 or 2
  std::string passLogFilePrefix;  // "passlogfile"
  bool deinterlace = false;
  bool doPsnr = false;
  std::string vstatsFileName;      // "vstats", "vstats_file"
  AVMemPtr<uint16_t> intraMatrix;  // 64 coefficients
  AVMemPtr<uint16_t> interMatrix;
  int topFieldFirst = -1;     // "top": -1 = automatic
  int intraDcPrecision = 8;   // "dc"
  bool qpHistogram = false;   // "qphist"
  int videoChannel = 0;       // "vc"
  std::string videoStandard;  // "tvstd"
  bool usingVhook = false;    // set by "vhook"

  // Audio.
  int audioFrameSampleFormat = -1;  // AVSampleFormat; -1 = none
  float audioQScale = -99999.0f;    // "aq": none
  int audioSampleRate = 44100;      // "ar"
  int audioChannels = 2;            // "ac"
  int audioVolume = kUnityVolume;   // "vol"

  // Input and muxing.
  bool inputSync = false;     // "isync"
  float muxMaxDelayS = 0.7f;  // "muxdelay"
  float muxPreloadS = 0.5f;   // "muxpreload"

  // Not an option of the vocabulary, but a per-object setting of the same lifetime.
  int scalerFlags = SWS_BICUBIC;

  // Back to the defaults above; frees what the fields own.
  void Reset() { *this = EngineOptions{}; }
};
