#pragma once

// Fixed sizes of an engine object's tables.
inline constexpr int MAX_FILES = 20;
inline constexpr int MAX_STREAMS = 20;
inline constexpr int MAX_STREAM_MAPS = 20;
inline constexpr int MAX_META_DATA_MAPS = 20;
