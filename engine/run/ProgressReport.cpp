// Progress values, the progress line, the final summary and the video statistics file.

#include <cmath>

#include "base/Text.h"
#include "engine/base/TimeArithmetic.h"
#include "engine/run/TranscodeRun.h"
#include "media/SupportLibrary.h"

namespace {

// The histogram line shows the lower quantisers only.
constexpr size_t kShownQuantisers = 32;

}  // namespace

// Size of the first output file: 0 without files or without an IO context, and the write position
// when avio_size gives no size. While the encoding thread writes, the muxer's own count is used
// instead of the IO context.
int64_t TranscodeRun::OutputSize() const {
  if (context_.outputs.empty()) return 0;
  // The file is being written on the encoding thread: what it said last will do.
  if (encodeThread_) return muxers_[0].WrittenBytes();
  AVIOContext* pb = context_.outputs[0].context->pb;
  if (pb == nullptr) return 0;
  int64_t size = lavf.avio_size(pb);
  if (size < 0) size = lavf.avio_seek(pb, 0, SEEK_CUR);
  return std::max<int64_t>(size, 0);
}

// The first video stream gives frame count, fps, quality, histogram and PSNR; later video streams
// add only their q. The output time is the smallest positive stream position.
void TranscodeRun::ProgressReport(bool last) {
  const int64_t outputSize = OutputSize();
  std::string line;
  double outputTime = 1e10;
  int frameNumber = -1, fps = -1;
  float quality = -1.0f;
  bool firstVideoSeen = false;
  for (const auto& ostPtr : outputStreams_) {
    const TOutputStream& ost = *ostPtr;
    const AVCodecContext* enc = ost.Encoder();
    const float streamQuality = ost.encodingNeeded ? ost.encoder.Stats().quality : -1.0f;
    if (enc->codec_type == AVMEDIA_TYPE_VIDEO) {
      if (firstVideoSeen) {
        line += Format("q=%2.1f ", streamQuality);
      } else {
        firstVideoSeen = true;
        const float elapsed = static_cast<float>(lavu.av_gettime() - startTimeUs_) / 1000000.0f;
        // This returns before anything is reported, so even the last report and its summary are
        // left out while the first video stream has no frame.
        if (ost.frameNumber < 1) return;  // nothing to tell before the first picture
        frameNumber = ost.frameNumber;
        // Rounded, so 250 frames in 9.8 s give 26; within the first second it shows 0.
        fps = elapsed > 1 ? static_cast<int>(frameNumber / elapsed + 0.5f) : 0;
        quality = streamQuality;
        line += Format("frame=%5d fps=%3d q=%3.1f ", frameNumber, fps, quality);
        if (last) line += "L";
        if (options_.qpHistogram) {
          // Each report counts the current quantiser once; values outside 0..51, such as -1, are
          // not counted.
          const int64_t q = RoundEven(ost.encoder.Stats().quality);
          if (q >= 0 && q < static_cast<int64_t>(qpHistogram_.size())) ++qpHistogram_[q];
          for (size_t i = 0; i < kShownQuantisers; ++i) {
            // Each of the first 32 counts is shown as one hex digit of log2(count+1), so 255
            // counts give 8.
            line += Format("%X", static_cast<int>(std::lrint(std::log2(qpHistogram_[i] + 1))));
          }
        }
        if (options_.doPsnr && (enc->flags & AV_CODEC_FLAG_PSNR)) {
          double errorSum = 0, scaleSum = 0;
          line += "PSNR=";
          for (int plane = 0; plane < 3; ++plane) {
            const double error = static_cast<double>(last ? ost.encoder.Stats().errorSum[plane]
                                                          : ost.encoder.Stats().error[plane]);
            // Peak energy per plane is width*height*255*255, a quarter of that for the two chroma
            // planes; the last report uses summed errors, so it scales by the frame count.
            double scale = static_cast<double>(enc->width) * enc->height * 255.0 * 255.0;
            if (last) scale *= frameNumber;
            if (plane > 0) scale /= 4;
            errorSum += error;
            scaleSum += scale;
            line += Format("%c:%2.2f ", "YUV"[plane], -10.0 * std::log10(error / scale));
          }
          line += Format("*:%2.2f ", -10.0 * std::log10(errorSum / scaleSum));
        }
      }
    }
    const double t = SincePositionStart(ost, ost.outputTimeS);
    // Only positive times count, so a stream that has not started does not hold the time at 0.
    if (t > 0 && t < outputTime) outputTime = t;
  }
  // Before any stream has a positive time the floor applies too.
  if (outputTime < 0.01 || outputTime >= 1e10) outputTime = 0.01;

  // With no progress handler and verbosity at most 0, only the last report goes on.
  if (!context_.progress && options_.verbosity <= 0 && !last) return;
  // In kbit/s: 1250000 bytes over 10 s give 1000.
  const double bitRate = static_cast<double>(outputSize) * 8 / outputTime / 1000;
  line += Format("size=%8.0fkB time=%0.2f bitrate=%6.1fkbits/s", outputSize / 1024.0, outputTime,
                 bitRate);
  if (options_.verbosity > 1) line += Format(" dup=%d drop=%d", Duplicates(), Drops());
  if (context_.progress) {
    RunProgress progress;
    progress.frameNumber = frameNumber;
    progress.framesPerSecond = fps;
    progress.currentDurationMs = ClampToInt(outputTime * 1000);
    progress.quality = quality;
    progress.bitRateKbps = static_cast<float>(bitRate);
    progress.currentSizeBytes = outputSize;
    progress.totalOutputDurationMs = context_.totalOutputDurationMs;
    context_.progress(progress);
  } else if (options_.verbosity >= 0 && LogOn()) {
    Log(1, line);
  }
  if (last && options_.verbosity >= 0 && LogOn()) {
    // Overhead is the container's bytes beyond the coded ones: 1020000 written for 1000000 coded
    // gives 2.00%.
    const double raw = static_cast<double>(videoBytes_ + audioBytes_ + globalHeaderBytes_);
    // Without any coded byte there is no overhead to tell.
    const std::string overhead =
        raw > 0 ? Format("%.2f%%", 100.0 * (static_cast<double>(outputSize) - raw) / raw)
                : std::string("unknown");
    Log(1, Format("video:%1.0fkB audio:%1.0fkB global headers:%1.0fkB muxing overhead "
                  "%s\r\n",
                  videoBytes_ / 1024.0, audioBytes_ / 1024.0, globalHeaderBytes_ / 1024.0,
                  overhead.c_str()));
  }
}

void TranscodeRun::VideoStatistics(TOutputStream& ost, int frameSize) {
  const AVCodecContext* enc = ost.Encoder();
  if (enc->codec_type != AVMEDIA_TYPE_VIDEO) return;
  // The file is opened on the first call and kept for the rest of the run; each call appends one
  // line.
  if (!vstatsFile_) {
    FILE* file = myutil.my_fopen(options_.vstatsFileName.c_str(), "w");
    if (file == nullptr) throw FFMpegException("fopen fail: " + options_.vstatsFileName);
    vstatsFile_ = {file, myutil.my_fclose};
  }
  FILE* file = vstatsFile_.get();
  myutil.my_fprintf(file, "frame= %5d q= %2.1f ", ost.frameNumber.load(),
                    ost.encoder.Stats().quality);
  if (enc->flags & AV_CODEC_FLAG_PSNR) {
    myutil.my_fprintf(
        file, "PSNR= %6.2f ",
        -10.0 * std::log10(static_cast<double>(ost.encoder.Stats().error[0]) /
                           (static_cast<double>(enc->width) * enc->height * 255.0 * 255.0)));
  }
  myutil.my_fprintf(file, "f_size= %6d ", frameSize);
  const double timeBase = av_q2d(enc->time_base);
  // A floor of 0.01 s keeps the average rate finite at the start.
  const double t = std::max(static_cast<double>(ost.videoSync.NextPts()) * timeBase, 0.01);
  // One time-base tick is taken as the frame's duration: 5000 bytes at 1/25 give 1000 kbit/s.
  const double bitRate = frameSize * 8 / timeBase / 1000;
  const double averageBitRate = static_cast<double>(videoBytes_) * 8 / t / 1000;
  myutil.my_fprintf(file, "s_size= %8.0fkB time= %0.3f br= %7.1fkbits/s avg_br= %7.1fkbits/s ",
                    videoBytes_ / 1024.0, t, bitRate, averageBitRate);
  myutil.my_fprintf(
      file, "type= %c\n",
      lavu.av_get_picture_type_char(static_cast<AVPictureType>(ost.encoder.Stats().pictureType)));
}
