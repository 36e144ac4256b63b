// The option handlers on arbitrary name and value pairs, one "name=value" a line, given
// before and after a small input is opened; then the output's set-up and a short run.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object/FFmpegParts.h"
#include "tests/fixtures/MediaFixtures.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// Names whose handlers load code or write files named by the value: what they do with
// a hostile value is the caller's choice, not a fault. Rate emulation only makes runs
// slow.
constexpr std::string_view kSkipped[] = {"vhook",       "vstats", "vstats_file",
                                         "passlogfile", "pass",   "re"};

std::vector<std::pair<std::string, std::string>> Pairs(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const size_t equals = std::min(line.find('='), line.size());
    const std::string name(line.substr(0, equals));
    bool skipped = false;
    for (std::string_view s : kSkipped) skipped = skipped || name == s;
    if (!skipped)
      pairs.emplace_back(name, std::string(line.substr(std::min(equals + 1, line.size()))));
  }
  return pairs;
}

void ApplyAll(TCustomFFmpeg& engine,
              const std::vector<std::pair<std::string, std::string>>& pairs) {
  for (const auto& [name, value] : pairs) {
    try {
      engine.HandleOption(name, value);
    } catch (const std::exception&) {
      // A refused value is the expected answer to most of these.
    }
  }
}

struct Workspace {
  std::filesystem::path folder;
  std::string input;
  Workspace() {
    folder = std::filesystem::temp_directory_path() /
             ("flarovex-fuzz-options-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    ClipSpec spec{.fileName = "small.avi", .width = 64, .height = 48};
    spec.seconds = 0.2;
    input = WriteClip(spec, folder).string();
  }
  ~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadQuietLibraries();
  static const Workspace workspace;
  const auto pairs = Pairs(std::string_view(reinterpret_cast<const char*>(data), size));
  TFFmpeg engine;
  engine.ResetEngine();
  engine.SetLogLevel(-1);
  ApplyAll(engine, pairs);
  lavu.av_log_set_level(AV_LOG_QUIET);
  if (!engine.OpenInput(workspace.input)) return 0;
  ApplyAll(engine, pairs);
  lavu.av_log_set_level(AV_LOG_QUIET);
  // The muxer writes nothing, so no file or name from the options reaches the disk.
  engine.HandleOption("f", "null");
  if (!engine.OpenOutput((workspace.folder / "out").string())) return 0;
  engine.Start(false);
  return 0;
}
