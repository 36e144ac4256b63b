/*
 * Opens a converted file and reads every packet to measure each stream's span. It then reports the
 * container name, the codecs and the first video and audio streams' size, rate and duration. A
 * file that will not open yields the default facts.
 */
#pragma once
// Reads what a converted file holds back through the loaded libraries.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "MediaPtr.h"

// What a converted file holds.
struct MediaFacts {
  std::string container;
  AVCodecID video = AV_CODEC_ID_NONE;
  AVCodecID audio = AV_CODEC_ID_NONE;
  int width = 0, height = 0;
  AVRational frameRate{0, 1};
  int sampleRate = 0, channels = 0;
  double videoSeconds = 0, audioSeconds = 0;
  int videoFrames = 0;
};

inline MediaFacts ReadBack(const std::string& path) {
  MediaFacts facts;
  AVFormatContext* context = nullptr;
  if (lavf.avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) return facts;
  InputContextPtr owner(context);
  lavf.avformat_find_stream_info(context, nullptr);
  facts.container = context->iformat->name;
  PacketPtr packet(lavc.av_packet_alloc());
  // start begins at INT64_MAX so that the first timestamped packet sets it. end tracks pts plus
  // duration.
  std::vector<int64_t> end(context->nb_streams, 0), start(context->nb_streams, INT64_MAX);
  std::vector<int> packets(context->nb_streams, 0);
  while (lavf.av_read_frame(context, packet.get()) >= 0) {
    const int s = packet->stream_index;
    if (packet->pts != AV_NOPTS_VALUE) {
      start[s] = std::min(start[s], packet->pts);
      end[s] = std::max(end[s], packet->pts + packet->duration);
    }
    ++packets[s];
    lavc.av_packet_unref(packet.get());
  }
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const AVStream* st = context->streams[i];
    const AVCodecParameters* p = st->codecpar;
    // A stream with no timestamped packet gets 0 seconds instead of a span built from INT64_MAX.
    const double seconds = start[i] == INT64_MAX ? 0 : (end[i] - start[i]) * av_q2d(st->time_base);
    if (p->codec_type == AVMEDIA_TYPE_VIDEO && facts.video == AV_CODEC_ID_NONE) {
      facts.video = p->codec_id;
      facts.width = p->width;
      facts.height = p->height;
      // The average frame rate is preferred, and r_frame_rate is used when its numerator is 0.
      facts.frameRate = st->avg_frame_rate.num ? st->avg_frame_rate : st->r_frame_rate;
      facts.videoSeconds = seconds;
      facts.videoFrames = packets[i];
    } else if (p->codec_type == AVMEDIA_TYPE_AUDIO && facts.audio == AV_CODEC_ID_NONE) {
      facts.audio = p->codec_id;
      facts.sampleRate = p->sample_rate;
      facts.channels = p->ch_layout.nb_channels;
      facts.audioSeconds = seconds;
    }
  }
  return facts;
}
