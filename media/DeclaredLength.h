#pragma once
// The length a media file's header declares: what the file promises, against which a
// reading that ends sooner tells of a file cut short.

#include <cstdint>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

// The length in microseconds that the header of `context`, opened from the local file
// `path`, declares; AV_NOPTS_VALUE when it declares none. The library's own length
// counts where it comes from the header (not a guess from the bit rate or from the
// stamps at the file's end); where the library replaces the header's by what it found in
// a file cut short, the header's is read: an AVI's stream lengths (the library counts a
// cut file's index anew) and a WAV's sound bytes (it guesses a cut file's length).
int64_t DeclaredLengthUs(const AVFormatContext& context, const std::string& path);
