#pragma once
// Time values of the task option records.

#include <cstdint>

// Milliseconds to microseconds, in 64 bits so that ten hours do not wrap.
constexpr int64_t MsToUs(int32_t ms) { return static_cast<int64_t>(ms) * 1000; }

// Seconds since 1970-01-01 UTC of a day-count date in local time (day 25569 is
// 1970-01-01), with `standardBiasMinutes` the time zone's standard bias (minutes to add
// to local time to get UTC). Rounded to the nearest second, ties to even.
int64_t DayCountToUnixSeconds(double dayCount, long standardBiasMinutes);
// The C library's standard bias of the local time zone, never the daylight one.
long StandardBiasMinutes();
// The current local date and time as a day count.
double NowAsDayCount();
