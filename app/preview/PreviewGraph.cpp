/*
 * Wraps one libmpv player and a software render context. Activate creates both and starts a render
 * thread, Deactivate stops the thread and frees them, and the other calls act on the player only
 * while it exists. The render thread waits on wake_ for an mpv update, a resize or a stop request,
 * renders into its own back buffer and swaps it with picture_ under mutex_, so LatestPicture
 * copies one finished frame. ProcessEvents drains the player's events, tracking whether a file is
 * loaded and blanking the picture when playback ends by error or stop.
 */
#include "app/preview/PreviewGraph.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "app/preview/MpvOptions.h"
#include "app/preview/PreviewVolume.h"

namespace {

constexpr int kBytesPerPixel = 4;
// Software rendering writes blue, green, red and one unused byte per pixel.
constexpr const char* kRenderFormat = "bgr0";

// NaN, infinity and values of 0 or less all give 0; 2.5 s gives 2500.
int64_t ToMs(double seconds) {
  return std::isfinite(seconds) && seconds > 0 ? static_cast<int64_t>(seconds * 1000) : 0;
}

// mpv_command needs a null-terminated array, so the terminator is appended to a copy of the words.
void Command(mpv_handle* player, std::initializer_list<const char*> words) {
  std::vector<const char*> args(words);
  args.push_back(nullptr);
  mpv_command(player, args.data());
}

// Linear search by key; the caller must already have checked that the node is a map.
const mpv_node* MapValue(const mpv_node& map, const char* key) {
  for (int i = 0; i < map.u.list->num; ++i) {
    if (std::strcmp(map.u.list->keys[i], key) == 0) return &map.u.list->values[i];
  }
  return nullptr;
}

}  // namespace

PreviewGraph::PreviewGraph(int surfaceWidth, int surfaceHeight, std::function<void()> notify)
    : notify_(std::move(notify)), width_(surfaceWidth), height_(surfaceHeight) {
  // The picture starts as zero bytes (black in bgr0) at the surface size, so LatestPicture has
  // something to return before any player exists.
  ClearPicture();
}

PreviewGraph::~PreviewGraph() { Deactivate(); }

bool PreviewGraph::Activate() {
  // Any previous player is torn down first, so each Activate starts from a fresh one.
  Deactivate();
  mpv_handle* player = mpv_create();
  if (player == nullptr) return false;
  SetCommonPlayerOptions(player);
  // The libmpv output sends video only through the render context created below.
  mpv_set_option_string(player, "vo", "libmpv");
  mpv_set_option_string(player, "keep-open", "yes");  // the last frame stays at the end
  if (mpv_initialize(player) < 0) {
    mpv_terminate_destroy(player);
    return false;
  }
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  // On failure the core is destroyed here, because player_ is not set yet and Deactivate would
  // skip it.
  if (mpv_render_context_create(&renderer_, player, params) < 0) {
    mpv_terminate_destroy(player);
    renderer_ = nullptr;
    return false;
  }
  // player_ is set only once both parts exist, so a non-null player_ means renderer_ is valid too.
  player_ = player;
  // The wakeup callback may come from mpv's own threads; it only forwards to notify_ and leaves
  // the events to ProcessEvents.
  mpv_set_wakeup_callback(
      player_, [](void* self) { static_cast<PreviewGraph*>(self)->notify_(); }, this);
  // The update callback only raises a flag and wakes the render thread, because rendering must not
  // happen inside the callback.
  mpv_render_context_set_update_callback(
      renderer_,
      [](void* self) {
        auto* graph = static_cast<PreviewGraph*>(self);
        {
          std::lock_guard lock(graph->mutex_);
          graph->updatePending_ = true;
        }
        graph->wake_.notify_one();
      },
      this);
  StartRenderThread();
  return true;
}

void PreviewGraph::Deactivate() {
  if (player_ == nullptr) return;
  // The thread is joined before the context is freed, because it calls mpv_render_context_* on
  // renderer_.
  StopRenderThread();
  mpv_render_context_free(renderer_);  // before the core it renders for
  renderer_ = nullptr;
  mpv_terminate_destroy(player_);
  player_ = nullptr;
  loaded_ = false;
  ClearPicture();
}

void PreviewGraph::Clear() { Stop(); }

void PreviewGraph::Load(const std::string& path) {
  if (player_ == nullptr) return;
  // loaded_ stays false until ProcessEvents sees MPV_EVENT_FILE_LOADED; CopyFrame depends on this.
  loaded_ = false;
  ClearPicture();
  // Unpauses before loading, so a file loaded after a Pause starts playing.
  int no = 0;
  mpv_set_property(player_, "pause", MPV_FORMAT_FLAG, &no);
  Command(player_, {"loadfile", path.c_str(), "replace"});
}

void PreviewGraph::Run() {
  if (player_ == nullptr) return;
  int no = 0;
  mpv_set_property(player_, "pause", MPV_FORMAT_FLAG, &no);
}

void PreviewGraph::Pause() {
  if (player_ == nullptr) return;
  int yes = 1;
  mpv_set_property(player_, "pause", MPV_FORMAT_FLAG, &yes);
}

void PreviewGraph::Stop() {
  if (player_ == nullptr) return;
  Command(player_, {"stop"});
  loaded_ = false;
}

int64_t PreviewGraph::DurationMs() const {
  double seconds = 0;
  if (player_ == nullptr || mpv_get_property(player_, "duration", MPV_FORMAT_DOUBLE, &seconds) < 0)
    return 0;
  return ToMs(seconds);
}

int64_t PreviewGraph::PositionMs() const {
  double seconds = 0;
  if (player_ == nullptr || mpv_get_property(player_, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0)
    return 0;
  return ToMs(seconds);
}

bool PreviewGraph::Paused() const {
  int paused = 0;
  return player_ != nullptr && mpv_get_property(player_, "pause", MPV_FORMAT_FLAG, &paused) >= 0 &&
         paused != 0;
}

void PreviewGraph::SeekMs(int64_t positionMs) {
  if (player_ == nullptr) return;
  // mpv takes the position as text in seconds: 1500 ms becomes "1.500000".
  const std::string seconds = std::to_string(positionMs / 1000.0);
  Command(player_, {"seek", seconds.c_str(), "absolute+exact"});
}

void PreviewGraph::SetAttenuation(int hundredthsDb) {
  if (player_ == nullptr) return;
  // The conversion to mpv's volume scale is left to PlayerVolumeForAttenuation.
  double volume = PlayerVolumeForAttenuation(hundredthsDb);
  mpv_set_property(player_, "volume", MPV_FORMAT_DOUBLE, &volume);
}

double PreviewGraph::PlayerVolume() const {
  // -1 comes back when there is no player or the property cannot be read.
  double volume = -1;
  if (player_ != nullptr) mpv_get_property(player_, "volume", MPV_FORMAT_DOUBLE, &volume);
  return volume;
}

std::optional<Picture> PreviewGraph::CopyFrame() {
  // Before a file is loaded there is no frame to copy.
  if (player_ == nullptr || !loaded_) return std::nullopt;
  // The video flag takes the frame at the video's own size, without OSD or subtitles, not at the
  // surface size.
  const char* args[] = {"screenshot-raw", "video", nullptr};
  mpv_node result;
  if (mpv_command_ret(player_, args, &result) < 0) return std::nullopt;
  std::optional<Picture> picture;
  if (result.format == MPV_FORMAT_NODE_MAP) {
    const mpv_node* w = MapValue(result, "w");
    const mpv_node* h = MapValue(result, "h");
    const mpv_node* stride = MapValue(result, "stride");
    const mpv_node* format = MapValue(result, "format");
    const mpv_node* data = MapValue(result, "data");
    // Presence, type and range are all checked, so the copy below reads only bytes that data
    // holds: the format must be bgr0, both sides positive, the stride must cover the width, and
    // the array must cover stride times height.
    if (w && h && stride && format && data && w->format == MPV_FORMAT_INT64 &&
        h->format == MPV_FORMAT_INT64 && stride->format == MPV_FORMAT_INT64 &&
        format->format == MPV_FORMAT_STRING && std::strcmp(format->u.string, "bgr0") == 0 &&
        data->format == MPV_FORMAT_BYTE_ARRAY && w->u.int64 > 0 && h->u.int64 > 0 &&
        stride->u.int64 >= w->u.int64 * kBytesPerPixel &&
        data->u.ba->size >= static_cast<size_t>(stride->u.int64 * h->u.int64)) {
      Picture frame{.width = static_cast<int>(w->u.int64),
                    .height = static_cast<int>(h->u.int64),
                    .bytesPerPixel = kBytesPerPixel,
                    .stride = static_cast<size_t>(stride->u.int64),
                    .pixels = {}};
      const auto* bytes = static_cast<const uint8_t*>(data->u.ba->data);
      frame.pixels.assign(bytes, bytes + frame.stride * frame.height);
      picture = std::move(frame);
    }
  }
  // The node's contents are allocated by mpv and are freed whether or not a picture was built.
  mpv_free_node_contents(&result);
  return picture;
}

bool PreviewGraph::ProcessEvents() {
  if (player_ == nullptr) return false;
  bool redraw = false;
  for (;;) {
    // A zero timeout drains the queue without blocking; MPV_EVENT_NONE means it is empty.
    const mpv_event* event = mpv_wait_event(player_, 0);
    if (event->event_id == MPV_EVENT_NONE) break;
    switch (event->event_id) {
      case MPV_EVENT_FILE_LOADED:
        loaded_ = true;
        break;
      case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event->data);
        // Only an error or a stop blanks the picture; any other end leaves the last frame in
        // place.
        if (end->reason == MPV_END_FILE_REASON_ERROR || end->reason == MPV_END_FILE_REASON_STOP) {
          loaded_ = false;
          ClearPicture();
          redraw = true;
        }
        break;
      }
      default:
        break;
    }
  }
  // True tells the caller that the picture changed without the render thread.
  return redraw;
}

Picture PreviewGraph::LatestPicture() const {
  std::lock_guard lock(mutex_);
  return picture_;
}

void PreviewGraph::SetSurfaceSize(int width, int height) {
  {
    std::lock_guard lock(mutex_);
    // An unchanged size returns early, so no redraw is queued.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    // Without a loaded file, the picture becomes a blank of the new size at once. In either case
    // the redraw request makes the render thread draw at the new size.
    if (!loaded_) ClearPicture_locked();
    redrawPending_ = true;
  }
  // Notifying after the lock is released lets the woken thread take the lock at once.
  wake_.notify_one();
}

void PreviewGraph::ClearPicture() {
  std::lock_guard lock(mutex_);
  ClearPicture_locked();
}

// The caller holds mutex_. For example, a 320 × 240 surface gives stride 1280 and 307200 zero
// bytes.
void PreviewGraph::ClearPicture_locked() {
  picture_ = Picture{.width = width_,
                     .height = height_,
                     .bytesPerPixel = kBytesPerPixel,
                     .stride = static_cast<size_t>(width_) * kBytesPerPixel,
                     .pixels = {}};
  picture_.pixels.assign(picture_.stride * height_, 0);
}

void PreviewGraph::StartRenderThread() {
  {
    std::lock_guard lock(mutex_);
    stopRendering_ = false;
    // Flags left from an earlier thread are cleared, so the new thread does not act on them.
    updatePending_ = false;
    redrawPending_ = false;
  }
  renderThread_ = std::thread([this] { RenderLoop(); });
}

void PreviewGraph::StopRenderThread() {
  {
    std::lock_guard lock(mutex_);
    stopRendering_ = true;
  }
  wake_.notify_one();
  if (renderThread_.joinable()) renderThread_.join();
}

// Only mpv_render_* calls here: the player's core may wait for this thread, so it must
// never wait for anything the core or the user-interface thread holds.
void PreviewGraph::RenderLoop() {
  // The back buffer belongs to this thread alone; only picture_ is shared.
  Picture back;
  for (;;) {
    bool redraw = false;
    int size[2] = {0, 0};
    {
      std::unique_lock lock(mutex_);
      // The predicate covers spurious wakeups and a notify sent before the wait began.
      wake_.wait(lock, [this] { return updatePending_ || redrawPending_ || stopRendering_; });
      if (stopRendering_) return;
      updatePending_ = false;
      // updatePending_ is cleared every round, because mpv_render_context_update below reports
      // what actually changed.
      redraw = std::exchange(redrawPending_, false);
      size[0] = width_;
      size[1] = height_;
    }
    const bool frame = (mpv_render_context_update(renderer_) & MPV_RENDER_UPDATE_FRAME) != 0;
    // When there is no new frame and no redraw request, the thread goes back to waiting without
    // rendering.
    if (!frame && !redraw) continue;
    // The buffer is reallocated only when the size changed; otherwise the one swapped out last
    // round is reused.
    if (back.width != size[0] || back.height != size[1]) {
      back = Picture{.width = size[0],
                     .height = size[1],
                     .bytesPerPixel = kBytesPerPixel,
                     .stride = static_cast<size_t>(size[0]) * kBytesPerPixel,
                     .pixels = {}};
      back.pixels.assign(back.stride * size[1], 0);
    }
    size_t stride = back.stride;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>(kRenderFormat)},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, back.pixels.data()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    // A failed render leaves picture_ as it was, and notify_ is not called.
    if (mpv_render_context_render(renderer_, params) < 0) continue;
    {
      std::lock_guard lock(mutex_);
      // Swapping hands over the finished frame without copying; the old front buffer becomes the
      // next round's back buffer.
      std::swap(back, picture_);
    }
    // notify_ runs on the render thread, outside the lock.
    notify_();
  }
}
