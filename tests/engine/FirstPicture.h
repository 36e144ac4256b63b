/*
 * Opens a file, picks its video stream and decodes until the first picture comes out, returning it
 * in the decoder's own pixel format. It returns nullptr when the file will not open, has no video,
 * or its decoder will not open or yields nothing.
 */
#pragma once
// Reads the first picture of a converted file back through the loaded libraries.

#include <string>

#include "media/MediaPtr.h"

// The first decoded picture of a file's video, in its own pixel format.
inline FramePtr FirstPicture(const std::string& path) {
  AVFormatContext* context = nullptr;
  if (lavf.avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) return nullptr;
  InputContextPtr owner(context);
  lavf.avformat_find_stream_info(context, nullptr);
  int video = -1;
  // When a file has several video streams, the last one in index order is used.
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
      video = static_cast<int>(i);
  }
  if (video < 0) return nullptr;
  const AVCodec* codec = lavc.avcodec_find_decoder(context->streams[video]->codecpar->codec_id);
  CodecContextPtr decoder(lavc.avcodec_alloc_context3(codec));
  lavc.avcodec_parameters_to_context(decoder.get(), context->streams[video]->codecpar);
  if (lavc.avcodec_open2(decoder.get(), codec, nullptr) < 0) return nullptr;
  PacketPtr packet(lavc.av_packet_alloc());
  FramePtr frame(lavu.av_frame_alloc());
  // A receive is tried after each packet. Packets of other streams are only released, not sent.
  while (lavf.av_read_frame(context, packet.get()) >= 0) {
    if (packet->stream_index == video) lavc.avcodec_send_packet(decoder.get(), packet.get());
    lavc.av_packet_unref(packet.get());
    if (lavc.avcodec_receive_frame(decoder.get(), frame.get()) >= 0) return frame;
  }
  // A null packet drains the decoder, so a picture still held back at end of file is returned.
  lavc.avcodec_send_packet(decoder.get(), nullptr);
  if (lavc.avcodec_receive_frame(decoder.get(), frame.get()) >= 0) return frame;
  return nullptr;
}
