/*
 * FLAROVEX_AVUTIL_ENTRIES names each libavutil function the program calls through a table.
 * FLAROVEX_FUNCTION_TABLE turns that list into AVUtilFunctions, whose members carry the functions'
 * own names, as in lavu.av_frame_free. A new libavutil call therefore needs its name added to the
 * list. Inline helpers from these headers, such as av_q2d, are not table entries and are called
 * directly. The headers supply the declarations and types that the listed functions and their
 * callers use.
 */
#pragma once
// libavutil: logging, memory, options, dictionaries, frames, FIFOs, parsing helpers.

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/avstring.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libavutil/time.h>
}

#include <string>

#include "media/LibraryModule.h"

// clang-format off
#define FLAROVEX_AVUTIL_ENTRIES(X) \
  X(avutil_version) X(av_log) X(av_log_set_callback) X(av_log_default_callback) \
  X(av_log_get_level) X(av_log_set_level) X(av_log_format_line2) X(av_strerror) \
  X(av_malloc) X(av_mallocz) X(av_free) X(av_freep) X(av_strdup) X(av_strlcpy) \
  X(av_rescale) X(av_rescale_q) X(av_reduce) X(av_d2q) X(av_opt_find) X(av_opt_child_class_iterate) X(av_opt_set) X(av_opt_set_int) \
  X(av_opt_get) X(av_opt_get_int) X(av_dict_get) X(av_dict_set) X(av_dict_copy) \
  X(av_dict_free) X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) X(av_frame_ref) X(av_frame_move_ref) \
  X(av_frame_get_buffer) X(av_frame_is_writable) X(av_pix_fmt_desc_get) \
  X(av_audio_fifo_alloc) X(av_audio_fifo_free) X(av_audio_fifo_write) X(av_audio_fifo_read) \
  X(av_audio_fifo_size) X(av_image_copy) X(av_image_check_size) X(av_get_pix_fmt) X(av_get_pix_fmt_name) \
  X(av_get_pix_fmt_string) X(av_get_sample_fmt_name) X(av_get_picture_type_char) \
  X(av_parse_video_size) X(av_parse_video_rate) X(av_parse_time) X(av_gettime) \
  X(av_channel_layout_default) X(av_channel_layout_copy) X(av_channel_layout_uninit)
// clang-format on

FLAROVEX_FUNCTION_TABLE(AVUtilFunctions, FLAROVEX_AVUTIL_ENTRIES);

// This is the table the media code calls libavutil through, for example in the MediaPtr deleters
// and MediaErrorText.
extern const AVUtilFunctions& lavu;
// This is the module that loads libavutil and fills lavu.
LibraryModule& UtilLibrary();

// The library's text for its error `code`.
std::string MediaErrorText(int code);
