/*
 * Checks video hook handling. THookChain loads modules and reports error codes and library log
 * lines for modules that lack entry points or fail to configure. During a conversion, the modules
 * see every picture, or only pictures inside the set time ranges, or whatever onBeforeHook allows
 * for each picture. An onCustomHook handler can edit the picture, leave it unchanged, or stop
 * further calls. The Deinterlace helper is also tested directly on small planar frames. Library
 * log lines reach the tests through one process-wide callback whose target vector is swapped in
 * under a mutex.
 */
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/picture/Deinterlace.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/FirstPicture.h"
#include "tests/fixtures/MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

// The test module's own counters, reached through the same loaded copy the engine uses.
struct HookModule {
  // Opening the module by the engine's path gives access to the same counters the engine's hooks
  // update. The counters are reset here so each test starts at zero.
  HookModule() : handle(dlopen(HOOK_MODULE, RTLD_NOW | RTLD_LOCAL)) {
    processed = reinterpret_cast<int (*)()>(dlsym(handle, "HookProcessed"));
    seen = reinterpret_cast<int64_t (*)(int)>(dlsym(handle, "HookSeen"));
    reset = reinterpret_cast<void (*)()>(dlsym(handle, "HookReset"));
    reset();
  }
  void* handle;
  int (*processed)();
  int64_t (*seen)(int);
  void (*reset)();
};

// The library's log callback is process-wide and runs on whichever thread logs, so the pointer it
// writes through is guarded by this mutex.
std::mutex libraryLogMutex;
std::vector<std::string>* libraryLog = nullptr;

// Keeps only messages at error level or more severe. Each message is formatted into 1024 bytes, so
// longer text is cut.
void CaptureLibraryLog(void*, int level, const char* format, va_list args) {
  if (level > AV_LOG_ERROR) return;
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  std::lock_guard lock(libraryLogMutex);
  if (libraryLog != nullptr) libraryLog->push_back(text);
}

class FrameHooks : public EngineTest {
 protected:
  // Converts the AVI fixture (50 pictures, 25 fps) into a video-only AVI.
  void Convert(TFFmpeg& task, const std::string& output) {
    // Turns off engine logging so that conversions do not fill the test output.
    task.SetLogLevel(-1);
    ASSERT_TRUE(task.OpenInput(FixturePath(Fixture::Avi)));
    task.HandleOption("an", "");
    ASSERT_TRUE(task.OpenOutput((folder_ / output).string()));
    task.Start(false);
    ASSERT_FALSE(task.ExceptionRaised()) << task.ExceptionMessage();
  }
};

TEST_F(FrameHooks, AddingModules) {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(libraryLogMutex);
    libraryLog = &lines;
  }
  lavu.av_log_set_callback(CaptureLibraryLog);
  const struct {
    std::vector<std::string> args;
    int result;
    std::string logged;
  } cases[] = {
      {{}, -2, ""},
      {{"/nowhere/hook.so"}, -1, ""},
      {{HOOK_MODULE_WITHOUT_PROCESS},
       -2,
       std::string("Failed to find Process entrypoint in ") + HOOK_MODULE_WITHOUT_PROCESS + "\n"},
      {{HOOK_MODULE_PROCESS_ONLY, "x"},
       -2,
       std::string("Failed to find Configure entrypoint in ") + HOOK_MODULE_PROCESS_ONLY + "\n"},
      {{HOOK_MODULE_PROCESS_ONLY}, 0, ""},
      {{HOOK_MODULE, "fail"}, -22, std::string("Failed to Configure ") + HOOK_MODULE + "\n"},
      {{HOOK_MODULE, "ok"}, 0, ""},
  };
  for (const auto& c : cases) {
    lines.clear();
    THookChain chain;
    // The error codes tell cases apart: -1 for a module that cannot be loaded, -2 for a missing
    // argument or entry point, and the Configure result when configuring fails.
    EXPECT_EQ(chain.Add(c.args), c.result) << (c.args.empty() ? "" : c.args[0]);
    if (!c.logged.empty()) {
      EXPECT_EQ(lines, std::vector<std::string>{c.logged});
    }
    // The chain holds the module exactly when Add returned 0.
    EXPECT_EQ(chain.Empty(), c.result != 0);
  }
  // The default callback is restored, and then the pointer is cleared under the lock, so no later
  // library log can write into the local vector.
  lavu.av_log_set_callback(lavu.av_log_default_callback);
  std::lock_guard lock(libraryLogMutex);
  libraryLog = nullptr;
  EXPECT_EQ(OptionError("vhook", "/nowhere/hook.so"),
            "Failed to add video hook function: /nowhere/hook.so");
}

TEST_F(FrameHooks, ModulesSeeEveryPictureOrTheRangesOnly) {
  HookModule module;
  TFFmpeg all;
  all.ResetEngine();
  // The module path and its arguments can be separated by a space here or by "|" below.
  all.HandleOption("vhook", std::string(HOOK_MODULE) + " ok");
  Convert(all, "all.avi");
  EXPECT_EQ(module.processed(), 50);

  module.reset();
  TFFmpeg ranged;
  ranged.ResetEngine();
  ranged.HandleOption("vhook", std::string(HOOK_MODULE) + "|ok");
  // Ranges are in the same time units as the before-hook's pts, where 1000000 splits the 50
  // pictures about in half. Two ranges covering 400000 each therefore give fewer than 25 pictures.
  ranged.SetHookRanges({{0, 400000}, {1000000, 1400000}});
  Convert(ranged, "ranged.avi");
  ASSERT_GT(module.processed(), 0);
  for (int i = 0; i < module.processed(); ++i) {
    const int64_t pts = module.seen(i);
    EXPECT_TRUE((pts >= 0 && pts <= 400000) || (pts >= 1000000 && pts <= 1400000)) << pts;
  }
  EXPECT_LT(module.processed(), 25);
}

TEST_F(FrameHooks, BeforeHookDecidesPerPicture) {
  HookModule module;
  // haIgnore skips the modules for early pictures but keeps asking for each one, while haStop
  // turns the hooks off at the first picture and never asks again.
  for (const THookAction first : {haIgnore, haStop}) {
    module.reset();
    TFFmpeg task;
    task.ResetEngine();
    task.HandleOption("vhook", HOOK_MODULE);
    int asked = 0;
    task.onBeforeHook = [&](TCustomFFmpeg&, int64_t pts, THookAction& action) {
      ++asked;
      action = pts < 1000000 ? first : haContinue;
    };
    Convert(task, "before.avi");
    if (first == haIgnore) {
      // All 50 pictures are asked about, and about half of them, those at pts 1000000 and later,
      // reach the module.
      EXPECT_EQ(asked, 50);  // the modules stay active
      EXPECT_GT(module.processed(), 20);
      EXPECT_LT(module.processed(), 30);
    } else {
      EXPECT_EQ(asked, 1);  // stopped for good
      EXPECT_EQ(module.processed(), 0);
    }
  }
}

TEST_F(FrameHooks, CustomHookEditsOrLeavesThePicture) {
  const struct {
    bool update, stop;
    int expectedCalls;
  } cases[] = {{true, false, 50}, {false, false, 50}, {true, true, 1}};
  // With update true the white fill reaches the output. With stop, the handler runs once, on the
  // first picture, whose edit is still kept.
  for (const auto& c : cases) {
    TFFmpeg task;
    task.ResetEngine();
    int calls = 0, lastFrame = 0;
    task.onCustomHook = [&](TCustomFFmpeg&, THookBitmap& bitmap, int frame, int64_t, bool& update,
                            bool& stop) {
      ++calls;
      lastFrame = frame;
      EXPECT_EQ(bitmap.width, 320);
      EXPECT_EQ(bitmap.height, 240);
      std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), 255);  // white
      update = c.update;
      stop = c.stop;
    };
    Convert(task, "custom.avi");
    EXPECT_EQ(calls, c.expectedCalls);
    // Frame numbers start at 1, so the last number equals the call count.
    EXPECT_EQ(lastFrame, c.expectedCalls);
    // The first picture is white where the handler's edit was taken back.
    FramePtr picture = FirstPicture((folder_ / "custom.avi").string());
    ASSERT_TRUE(picture);
    // Samples luma at row 100, column 100. A value above 230 means the white fill was written.
    const int luma = picture->data[0][100 * picture->linesize[0] + 100];
    if (c.update) {
      EXPECT_GT(luma, 230);
    } else {
      EXPECT_LT(luma, 230);
    }
  }
}

TEST_F(FrameHooks, DeinterlaceBlendsTheFields) {
  FramePtr source(lavu.av_frame_alloc()), target(lavu.av_frame_alloc());
  for (AVFrame* f : {source.get(), target.get()}) {
    f->format = AV_PIX_FMT_YUV420P;
    f->width = 16;
    f->height = 8;
    ASSERT_GE(lavu.av_frame_get_buffer(f, 0), 0);
  }
  // Even rows are black and odd rows are white, so the two fields differ as much as possible.
  for (int y = 0; y < 8; ++y)
    std::memset(source->data[0] + y * source->linesize[0], y % 2 ? 255 : 0, 16);
  for (int p = 1; p < 3; ++p) std::memset(source->data[p], 128, source->linesize[p] * 4);
  ASSERT_TRUE(Deinterlace(target.get(), source.get()));
  // Every luma row is expected to be 0 at column 3, and the chroma is expected to pass through at
  // 128.
  for (int y = 0; y < 8; ++y) EXPECT_EQ(target->data[0][y * target->linesize[0] + 3], 0) << y;
  EXPECT_EQ(target->data[1][5], 128);

  FramePtr packed(lavu.av_frame_alloc());
  packed->format = AV_PIX_FMT_RGB24;
  packed->width = 16;
  packed->height = 8;
  ASSERT_GE(lavu.av_frame_get_buffer(packed.get(), 0), 0);
  // Packed RGB24 is refused, and Deinterlace returns false.
  EXPECT_FALSE(Deinterlace(packed.get(), packed.get()));

  TFFmpeg task;
  task.ResetEngine();
  // The "deinterlace" option must also get through a full conversion with no exception raised.
  task.HandleOption("deinterlace", "");
  Convert(task, "deinterlaced.avi");
}

}  // namespace
