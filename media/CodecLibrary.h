/*
 * Declares the libavcodec function table. The X-macro list names each entry point, and
 * FLAROVEX_FUNCTION_TABLE turns the list into AVCodecFunctions. lavc gives calls through that
 * table, and CodecLibrary() gives its module.
 */
#pragma once
// libavcodec: decoders, encoders, packets.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "media/LibraryModule.h"

// clang-format off
#define FLAROVEX_AVCODEC_ENTRIES(X) \
  X(avcodec_version) X(avcodec_alloc_context3) X(avcodec_free_context) \
  X(avcodec_find_encoder) X(avcodec_find_decoder) X(avcodec_find_encoder_by_name) \
  X(avcodec_find_decoder_by_name) X(avcodec_get_name) X(avcodec_open2) X(avcodec_close) \
  X(avcodec_parameters_from_context) X(avcodec_parameters_to_context) \
  X(avcodec_parameters_copy) X(avcodec_send_packet) X(avcodec_receive_frame) \
  X(avcodec_send_frame) X(avcodec_receive_packet) X(avcodec_decode_subtitle2) \
  X(avcodec_encode_subtitle) X(avsubtitle_free) X(av_packet_alloc) X(av_packet_free) \
  X(av_packet_ref) X(av_packet_unref) X(av_packet_rescale_ts) X(av_packet_get_side_data) X(avcodec_get_class) \
  X(av_codec_is_encoder)
// clang-format on

FLAROVEX_FUNCTION_TABLE(AVCodecFunctions, FLAROVEX_AVCODEC_ENTRIES);

// TAVProbe::CheckLibraries tests CodecLibrary().Resolved() before the probe makes any call through
// this table.
extern const AVCodecFunctions& lavc;
LibraryModule& CodecLibrary();
