/*
 * Declares libavformat's entry-point table, which this program calls through as lavf once
 * FormatLibrary() has loaded it. Each name in the list becomes a field typed from the installed
 * header's declaration, so the loaded library's major version must match that header.
 */
#pragma once
// libavformat: demuxers, muxers, byte streams.

extern "C" {
#include <libavformat/avformat.h>
}

#include "media/LibraryModule.h"

// clang-format off
#define FLAROVEX_AVFORMAT_ENTRIES(X) \
  X(avformat_version) X(avformat_alloc_context) X(avformat_free_context) \
  X(avformat_open_input) X(avformat_close_input) X(avformat_find_stream_info) \
  X(av_find_input_format) X(av_guess_format) X(av_guess_codec) X(avformat_new_stream) \
  X(avformat_write_header) X(av_interleaved_write_frame) X(av_write_trailer) \
  X(av_read_frame) X(av_seek_frame) X(avio_open2) X(avio_closep) X(avio_size) X(avio_seek) \
  X(avio_alloc_context) X(avio_context_free) X(avio_flush) X(av_pkt_dump2) \
  X(av_dump_format) X(av_filename_number_test) X(av_codec_get_id) X(av_codec_get_tag) \
  X(av_stream_get_side_data) X(av_stream_add_side_data) X(avformat_get_class)
// clang-format on

FLAROVEX_FUNCTION_TABLE(AVFormatFunctions, FLAROVEX_AVFORMAT_ENTRIES);

// All fields are null until FormatLibrary().Load resolves them, and Unload clears them again, so
// call them only while the module is loaded.
extern const AVFormatFunctions& lavf;
LibraryModule& FormatLibrary();
