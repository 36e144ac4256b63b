#pragma once
// Time ranges in which the frame hook runs, given as text in milliseconds.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"

// "1000-5000, 20000-30000": comma-separated start-end pairs in milliseconds. A part that
// is not a number counts as -1; a pair whose end is before its start or negative is
// dropped. The result is in microseconds, ordered by end time.
std::vector<THookRange> ParseHookRanges(const std::string& text);
