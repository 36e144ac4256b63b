/*
 * Each deleter returns its object to the library call that frees it, reached through the loaded
 * function tables. Those tables must therefore be filled before any of these pointers releases a
 * non-null object. Each alias pairs one object type with its deleter, so a `reset` or destruction
 * frees with the matching call.
 */
#pragma once
// Owning pointers for the media libraries' objects, released through the loaded tables.

#include <memory>

#include "media/CodecLibrary.h"
#include "media/FormatLibrary.h"
#include "media/ResampleLibrary.h"
#include "media/ScaleLibrary.h"
#include "media/UtilLibrary.h"

struct CodecContextFree {
  // The library call nulls only the deleter's own copy of the pointer, which is harmless because
  // the unique_ptr has already let go of it.
  void operator()(AVCodecContext* c) const { lavc.avcodec_free_context(&c); }
};
// This is for contexts opened by avformat_open_input, where closing the input also frees the
// context.
struct InputContextClose {
  void operator()(AVFormatContext* c) const { lavf.avformat_close_input(&c); }
};
// This is for contexts that were allocated but never opened as an input, such as an output's
// context, which only need freeing.
struct FormatContextFree {
  void operator()(AVFormatContext* c) const { lavf.avformat_free_context(c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { lavu.av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { lavc.av_packet_free(&p); }
};
struct ScalerFree {
  void operator()(SwsContext* c) const { lsws.sws_freeContext(c); }
};
struct ResamplerFree {
  void operator()(SwrContext* c) const { lswr.swr_free(&c); }
};
struct AudioFifoFree {
  void operator()(AVAudioFifo* f) const { lavu.av_audio_fifo_free(f); }
};
struct DictionaryFree {
  void operator()(AVDictionary* d) const { lavu.av_dict_free(&d); }
};
// Memory from av_malloc and its relatives.
struct AVMemFree {
  void operator()(void* p) const { lavu.av_free(p); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextClose>;
using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFree>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFree>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoFree>;
using DictionaryPtr = std::unique_ptr<AVDictionary, DictionaryFree>;
// The element type is the caller's choice, since av_free takes any pointer from the av_malloc
// family.
template <class T>
using AVMemPtr = std::unique_ptr<T, AVMemFree>;
