#include "engine/codecs/TrialOpen.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "media/CodecLibrary.h"
#include "media/UtilLibrary.h"

namespace {

// A child stuck on a lock another thread held when the process was copied is given up.
constexpr auto kTrialTimeout = std::chrono::seconds(10);
constexpr auto kPollInterval = std::chrono::milliseconds(5);

[[noreturn]] void OpenInChild(AVCodecContext* context, const AVCodec* codec) {
  // Only this thread lives in the child: no codec threads, and a log that takes no lock.
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) dup2(null, STDERR_FILENO);
  lavu.av_log_set_level(AV_LOG_QUIET);
  lavu.av_log_set_callback(lavu.av_log_default_callback);
  context->thread_count = 1;
  _exit(lavc.avcodec_open2(context, codec, nullptr) < 0 ? 1 : 0);
}

}  // namespace

bool NeedsTrialOpen(const AVCodecContext* context, const AVCodec* codec) {
  return codec != nullptr && (context->flags & AV_CODEC_FLAG_PASS2) != 0 &&
         codec->type == AVMEDIA_TYPE_VIDEO && codec->wrapper_name == nullptr;
}

TrialOutcome TrialOpen(AVCodecContext* context, const AVCodec* codec) {
  const pid_t child = fork();
  if (child < 0) return TrialOutcome::Unknown;
  if (child == 0) OpenInChild(context, codec);

  const auto deadline = std::chrono::steady_clock::now() + kTrialTimeout;
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(kPollInterval);
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return TrialOutcome::Unknown;
  }
  if (done < 0) return TrialOutcome::Unknown;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? TrialOutcome::Opens
                                                       : TrialOutcome::Refuses;
}
