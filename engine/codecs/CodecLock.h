#pragma once

#include <mutex>

// Makes opening and closing codecs mutually exclusive across engine objects.
std::mutex& CodecLock();
