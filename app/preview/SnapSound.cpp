/*
 * Builds a shutter sound as a WAV file in memory and plays it through a short-lived libmpv player.
 * ShutterSoundWav computes the samples once and wraps them in a RIFF header. PlayShutterSound
 * registers a read-only stream protocol whose Open gives libmpv a fresh Reader over those bytes,
 * then loads a URL of that protocol and waits for the file's end. Read, Seek and Size work on that
 * Reader, and Close deletes it.
 */
#include "app/preview/SnapSound.h"

#include <mpv/client.h>
#include <mpv/stream_cb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "app/preview/MpvOptions.h"

namespace {

constexpr int kSampleRateHz = 22050;
constexpr double kSeconds = 0.22;
// URLs made of this name followed by :// are read through Open below.
constexpr const char* kProtocol = "flarovex-sound";
constexpr auto kLongestWait = std::chrono::seconds(3);

// Numbers are written little-endian, low byte first, as the WAV format stores them.
void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(value & 0xff);
  out.push_back(value >> 8);
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back((value >> shift) & 0xff);
}

// Two clicks of decaying noise, the second softer: the shutter opening and closing.
std::vector<int16_t> ShutterSamples() {
  // 22050 x 0.22 gives about 4851 samples, truncated.
  const int count = static_cast<int>(kSampleRateHz * kSeconds);
  std::vector<int16_t> samples(count);
  uint32_t seed = 0x2545f491;
  struct Click {
    double startSeconds, decayPerSecond, level;
  };
  const Click clicks[] = {{0.0, 60.0, 0.9}, {0.11, 80.0, 0.6}};
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRateHz;
    // A linear congruential step; the fixed starting seed gives the same noise on every call.
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^23 give 0 up to just under 2; subtracting one gives a value
    // from -1 to just under 1.
    const double noise = static_cast<double>(seed >> 8) / (1u << 23) - 1.0;
    double value = 0;
    for (const Click& click : clicks) {
      // A click adds nothing before its start and decays as e^(-rate x elapsed) after it; the
      // first is down to e^-6.6 of its level when the second starts at 0.11 s.
      if (t >= click.startSeconds)
        value += click.level * noise * std::exp(-(t - click.startSeconds) * click.decayPerSecond);
    }
    // The summed clicks can pass 1, so the sum is clamped before it is scaled to 16 bits.
    samples[i] = static_cast<int16_t>(std::clamp(value, -1.0, 1.0) * 32767);
  }
  return samples;
}

struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t position = 0;
};

int64_t Read(void* cookie, char* buffer, uint64_t size) {
  auto* reader = static_cast<Reader*>(cookie);
  // position never exceeds the size, because Seek rejects offsets past the end and Read adds at
  // most what is left; at the end this returns 0.
  const size_t left = reader->bytes->size() - reader->position;
  const size_t n = std::min<uint64_t>(size, left);
  std::memcpy(buffer, reader->bytes->data() + reader->position, n);
  reader->position += n;
  return static_cast<int64_t>(n);
}
int64_t Seek(void* cookie, int64_t offset) {
  auto* reader = static_cast<Reader*>(cookie);
  // An offset equal to the size is allowed and leaves nothing to read.
  if (offset < 0 || static_cast<uint64_t>(offset) > reader->bytes->size()) return MPV_ERROR_GENERIC;
  reader->position = static_cast<size_t>(offset);
  return offset;
}
int64_t Size(void* cookie) {
  return static_cast<int64_t>(static_cast<Reader*>(cookie)->bytes->size());
}
// Frees the Reader that Open allocated; each opened stream has its own.
void Close(void* cookie) { delete static_cast<Reader*>(cookie); }

int Open(void*, char*, mpv_stream_cb_info* info) {
  // The Reader points at the static bytes from ShutterSoundWav, which outlive every stream.
  info->cookie = new Reader{&ShutterSoundWav()};
  info->read_fn = Read;
  info->seek_fn = Seek;
  info->size_fn = Size;
  info->close_fn = Close;
  return 0;
}

struct HandleDestroy {
  void operator()(mpv_handle* handle) const { mpv_terminate_destroy(handle); }
};

}  // namespace

const std::vector<uint8_t>& ShutterSoundWav() {
  static const std::vector<uint8_t> wav = [] {
    const std::vector<int16_t> samples = ShutterSamples();
    const auto dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after this field: 36 header bytes plus the sample data.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kSampleRateHz);
    // Byte rate is 22050 samples x 2 bytes = 44100 per second; block align 2 and 16 bits per
    // sample follow.
    Put32(out, kSampleRateHz * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    // Each sample's two's-complement bits are written low byte first.
    for (int16_t sample : samples) Put16(out, static_cast<uint16_t>(sample));
    return out;
  }();
  return wav;
}

bool PlayShutterSound() {
  // The deleter terminates and destroys the player on every return, early or not.
  std::unique_ptr<mpv_handle, HandleDestroy> player(mpv_create());
  if (!player) return false;
  SetCommonPlayerOptions(player.get());
  // The video track is turned off before initialisation, leaving only audio.
  mpv_set_option_string(player.get(), "vid", "no");
  if (mpv_initialize(player.get()) < 0) return false;
  if (mpv_stream_cb_add_ro(player.get(), kProtocol, nullptr, Open) < 0) return false;
  const std::string url = std::string(kProtocol) + "://snap";
  const char* load[] = {"loadfile", url.c_str(), nullptr};
  if (mpv_command(player.get(), load) < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  // Events are polled every 0.1 s; the loop ends at the file's end or after three seconds, and
  // true is returned either way.
  while (std::chrono::steady_clock::now() < deadline) {
    const mpv_event* event = mpv_wait_event(player.get(), 0.1);
    if (event->event_id == MPV_EVENT_END_FILE) break;
  }
  return true;
}
