#pragma once
// Opening media inputs that may read the named local file and nothing else: no network
// protocol, and no other file that a playlist or reference inside the input names (only
// an image sequence reads the numbered files its name pattern asks for).

#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

// avformat_open_input with those limits. `context` may be preallocated (or null); on
// failure the library frees it and sets it to null. Returns the library's result.
int OpenLocalInput(AVFormatContext** context, const std::string& fileName,
                   const AVInputFormat* format, AVDictionary** options);
