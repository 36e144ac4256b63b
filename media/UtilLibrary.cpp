/*
 * Defines the libavutil module behind lavu and converts the library's error codes into text.
 */
#include "media/UtilLibrary.h"

#include <string>

FLAROVEX_DEFINE_LIBRARY(UtilLibrary, AVUtilFunctions, lavu,
                        "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR), "libavutil.so")

std::string MediaErrorText(int code) {
  // The buffer is zero-filled and sized to the library's maximum error text.
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  lavu.av_strerror(code, text, sizeof text);
  return text;
}
