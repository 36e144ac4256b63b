#pragma once
// The preview's media graph: one file played by libmpv, its pictures drawn in software
// into a small surface by a thread of the graph's own, its current frame copied at the
// video's own size for snapshots.
//
// Threads: every operation is called on one thread (the user-interface thread).
// `notify` runs on the player's threads whenever events or a new picture wait; it must
// only arrange for ProcessEvents() or LatestPicture() to be called on that thread.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/preview/BitmapFile.h"

struct mpv_handle;
struct mpv_render_context;

class PreviewGraph {
 public:
  // `surfaceWidth` x `surfaceHeight`: the size pictures are drawn at.
  PreviewGraph(int surfaceWidth, int surfaceHeight, std::function<void()> notify);
  ~PreviewGraph();
  PreviewGraph(const PreviewGraph&) = delete;
  PreviewGraph& operator=(const PreviewGraph&) = delete;

  // A fresh player; false (and inactive) when libmpv cannot make one, as with a numeric
  // locale other than "C".
  bool Activate();
  // Ends the player; nothing plays until the next Activate.
  void Deactivate();
  bool Active() const { return player_ != nullptr; }
  // Stops and unloads the file; the graph stays active.
  void Clear();

  // Loads `path` and starts playing it. A file that cannot be played only leaves the
  // surface black; Loaded() tells once the player has opened it.
  void Load(const std::string& path);
  void Run();
  void Pause();
  // Stops playback and unloads the file.
  void Stop();

  // Milliseconds; 0 when nothing is loaded or the length is unknown.
  int64_t DurationMs() const;
  int64_t PositionMs() const;
  bool Paused() const;
  // True once the loaded file plays; false after a failed load or Stop.
  bool Loaded() const { return loaded_; }
  void SeekMs(int64_t positionMs);
  // The level as an attenuation in hundredths of a decibel (0 full, -10000 silent).
  void SetAttenuation(int hundredthsDb);
  // The player's own volume setting; -1 while inactive.
  double PlayerVolume() const;

  // The frame on screen at the video's own size, blue-green-red-unused per pixel.
  std::optional<Picture> CopyFrame();

  // Handles what the player reported; call it after each `notify`, then redraw from
  // LatestPicture(). True when the file ended or failed and the surface went black.
  bool ProcessEvents();
  // The last picture drawn for the surface (black before the first and after a failed
  // load), as blue-green-red-unused rows.
  Picture LatestPicture() const;
  // Pictures are drawn at this size from now on; the one on screen is drawn again.
  void SetSurfaceSize(int width, int height);

 private:
  void StartRenderThread();
  void StopRenderThread();
  void RenderLoop();
  // Expects mutex_ held.
  void ClearPicture_locked();
  void ClearPicture();

  std::function<void()> notify_;
  mpv_handle* player_ = nullptr;
  mpv_render_context* renderer_ = nullptr;
  bool loaded_ = false;

  std::thread renderThread_;
  mutable std::mutex mutex_;  // protects everything below
  std::condition_variable wake_;
  int width_;
  int height_;
  bool updatePending_ = false;
  bool redrawPending_ = false;  // the size changed: draw again even without a new frame
  bool stopRendering_ = false;
  Picture picture_;
};
