// flarovex-fuzz-seeds FOLDER: writes the seed corpus of each fuzz target into
// FOLDER/TARGET: short clips of every container and codec family the fixtures make for
// the media targets, option lists for the option target, scripts for the script target.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fixtures/MediaFixtures.h"

extern "C" {
#include <libavutil/log.h>
}

namespace fs = std::filesystem;

namespace {

// Small enough for quick runs, long enough for a few key frames.
std::vector<ClipSpec> MediaSeeds() {
  // Every clip starts from the same small frame, a key frame every five frames and 22050 Hz audio;
  // the overrides below change single fields of single clips.
  auto clip = [](std::string name, std::string video, std::string audio) {
    ClipSpec spec{.fileName = std::move(name),
                  .videoCodec = std::move(video),
                  .width = 64,
                  .height = 48,
                  .gopSize = 5,
                  .audioCodec = std::move(audio)};
    spec.seconds = 0.5;
    spec.sampleRateHz = 22050;
    return spec;
  };
  // The overrides below pick clips by their place in this list (seeds[1] is b.mp4, seeds[17] is
  // r.rm), so inserting or reordering entries moves them onto other clips. An empty video codec
  // makes an audio-only file.
  std::vector<ClipSpec> seeds = {
      clip("a.avi", "mpeg4", "libmp3lame"),   clip("b.mp4", "libx264", "aac"),
      clip("c.mkv", "mpeg4", "pcm_s16le"),    clip("d.flv", "flv", "libmp3lame"),
      clip("e.mpg", "mpeg1video", "mp2"),     clip("f.ts", "mpeg2video", "mp2"),
      clip("g.nut", "rawvideo", "pcm_s16le"), clip("h.rm", "rv20", "ac3"),
      clip("i.wav", "", "pcm_s16le"),         clip("j.mp3", "", "libmp3lame"),
      clip("k.mov", "mjpeg", "aac"),          clip("l.asf", "wmv2", "wmav2"),
      clip("m.3gp", "h263", "aac"),           clip("n.ogg", "", "libvorbis"),
      clip("o.mov", "libx264", "aac"),        clip("p.ts", "libx264", "aac"),
      clip("q.mkv", "libx264", "libvorbis"),  clip("r.rm", "rv10", "ac3"),
  };
  // libx264 takes its encoder settings from videoOptions; the fastest preset keeps seed writing
  // short.
  seeds[1].videoOptions = "preset=ultrafast";
  seeds[7].sampleRateHz = 44100;  // what AC-3 takes
  // The MJPEG clip gets the full-range pixel format instead of the default one.
  seeds[10].pixelFormat = "yuvj420p";
  // H.263 encodes only a few fixed frame sizes, so this clip leaves 64×48 for 176×144.
  seeds[12].width = 176;
  seeds[12].height = 144;
  // As phones write them: portrait by a rotation in the track, and anamorphic.
  seeds[14].rotationDegrees = 90;
  seeds[14].sampleAspect = {4, 3};
  seeds[14].videoOptions = "preset=ultrafast";
  seeds[15].videoOptions = "preset=ultrafast";  // a broadcast-like transport stream
  seeds[15].interlaced = true;
  seeds[16].videoOptions = "preset=ultrafast";  // two languages and subtitles
  seeds[16].audioStreams = 2;
  seeds[16].audioLanguages = {"eng", "deu"};
  seeds[16].subtitles = true;
  // The second RealMedia clip also carries AC-3 audio, so it needs the same rate as seeds[7].
  seeds[17].sampleRateHz = 44100;
  return seeds;
}

// Each string becomes one seed file in the option target's "name=value" form; a line without '=',
// such as "deinterlace", reaches that target as a name with an empty value.
const std::string kOptionSeeds[] = {
    "vcodec=flv\nacodec=libmp3lame\nr=15\nar=22050\nab=64000\ns=32x24\n",
    "padtop=8\npadbottom=8\npadcolor=255\ncroptop=4\ns=48x32\nvol=512\n",
    "target=pal-vcd\naspect=16:9\n",
    "vsync=1\nasync=1\nitsoffset=2\ndts_delta_threshold=1\nt=0.1\n",
    "intra_matrix=" + std::string("8,16,19,22,26,27,29,34,16,16,22,24,27,29,34,37,19,22,26,27,29,"
                                  "34,34,38,22,22,26,27,29,34,37,40,22,26,27,29,32,35,40,48,26,"
                                  "27,29,32,35,40,48,58,26,27,29,34,38,46,56,69,27,29,35,38,46,"
                                  "56,69,83\n"),
    "map=0.0\nmap=0.1\nmap_meta_data=0:0\ntitle=x\nvcodec=copy\nacodec=copy\n",
    "pix_fmt=gray\nvcodec=rawvideo\nqscale=3\nrc_override=0,5,2/6,10,-50\ndeinterlace\n",
};

// The stream is a temporary, so the bytes are flushed and the file closed when this statement
// ends.
void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

// Exit codes: 2 for wrong usage, 1 for any exception from the filesystem or the clip writer, 0
// once every seed is written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: flarovex-fuzz-seeds FOLDER\n");
    return 2;
  }
  av_log_set_level(AV_LOG_ERROR);
  const fs::path folder = argv[1];
  try {
    // The folder names match the fuzz target names, one corpus folder per target;
    // create_directories leaves folders that already exist alone.
    for (const char* target : {"FuzzProbe", "FuzzEngineInput", "FuzzOptions", "FuzzScript"})
      fs::create_directories(folder / target);
    // Each clip is encoded once into the probe corpus and then copied, so both media targets start
    // from the same bytes; overwrite_existing lets a rerun refresh an older corpus.
    for (const ClipSpec& spec : MediaSeeds()) {
      const fs::path clip = WriteClip(spec, folder / "FuzzProbe");
      fs::copy_file(clip, folder / "FuzzEngineInput" / spec.fileName,
                    fs::copy_options::overwrite_existing);
    }
    // The files are named options0 to options6, in the order of kOptionSeeds.
    int n = 0;
    for (const std::string& text : kOptionSeeds)
      Write(folder / "FuzzOptions" / ("options" + std::to_string(n++)), text);
    // The script seed uses CRLF line ends, so the reader is fed that form too.
    Write(folder / "FuzzScript" / "script",
          "LoadPlugin(\"/opt/flarovex/DirectShowSource.dll\")\r\n"
          "DirectShowSource(\"/home/user/clip.rmvb\", fps=25, convertfps=true)\r\n");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "flarovex-fuzz-seeds: %s\n", error.what());
    return 1;
  }
  return 0;
}
