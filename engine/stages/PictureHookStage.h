#pragma once
// The picture hooks of one run: every decoded picture (or those flagged interlaced) may
// be deinterlaced, handed to the application as a 24-bit bitmap, or run through the
// video hook modules, in the time ranges or as the application's before-hook decides. Owns its
// working pictures, its converters and the bitmap; lives on the thread that runs the engine object,
// for the length of one run.

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "engine/Engine.h"
#include "engine/picture/FrameHook.h"
#include "engine/stages/FramePool.h"
#include "media/MediaPtr.h"

// What the hooks need of the engine object that runs them. Its calls may throw; the
// stage logs the failure and turns the hook off.
class HookHost {
 public:
  // A safe point: holds while the task is paused.
  virtual void HookPause() = 0;
  virtual void HookLog(int level, const std::string& text) = 0;
  // The application's before-hook; false when it has none.
  virtual bool BeforeHook(int64_t ptsUs, THookAction& action) = 0;
  virtual void CustomHook(THookBitmap& bitmap, int frameNumber, int64_t ptsUs, bool& update,
                          bool& stopHook) = 0;

 protected:
  ~HookHost() = default;
};

struct HookSettings {
  bool deinterlace = false;         // every picture ("deinterlace")
  bool deinterlaceFlagged = false;  // the pictures flagged interlaced (progressive outputs)
  bool modules = false;             // hook modules were added and asked for
  bool customHook = false;          // the application hands pictures to its handler
  const std::vector<THookRange>* ranges = nullptr;  // ordered by end; none: every picture
  const THookChain* chain = nullptr;
};

class PictureHookStage {
 public:
  // `host` and what `settings` points to outlive the stage.
  void Init(HookHost& host, const HookSettings& settings);
  // The picture to go on with: `picture` itself, or a processed copy of the stage's own,
  // valid until the next call. `ptsUs` is the picture's time. Throws FFMpegException
  // when no working picture can be had.
  AVFrame* Process(AVFrame* picture, int64_t ptsUs);
  void Flush() {}
  void Close();

 private:
  void Decide(int64_t ptsUs);
  // Hands `work` to the application and takes the edited bitmap back; false when the
  // hook must not run again in this run.
  bool RunCustomHook(AVFrame* work, int64_t ptsUs);

  HookHost* host_ = nullptr;
  HookSettings settings_;
  int frames_ = 0;
  THookAction action_ = haContinue;
  bool modulesActive_ = false;
  bool customHookOn_ = false;
  bool deinterlaceRefused_ = false;
  size_t currentRange_ = 0;
  FramePool pictures_;
  FramePool rgbPictures_;
  THookBitmap bitmap_;
  ScalerPtr toRgb_;
  ScalerPtr fromRgb_;
};
