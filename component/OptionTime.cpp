/*
 * Converts day-count dates to Unix seconds and reads the local zone's standard bias and the
 * current local time as a day count.
 */
#include "component/OptionTime.h"

#include <cmath>
#include <ctime>

namespace {
constexpr double kUnixEpochDay = 25569.0;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kMinutesPerDay = 1440.0;
}  // namespace

int64_t DayCountToUnixSeconds(double dayCount, long standardBiasMinutes) {
  const double localOffsetDays = -static_cast<double>(standardBiasMinutes) / kMinutesPerDay;
  // Example: day 25569.5 with bias -60 gives (0.5 - 60/1440) * 86400 = 39600, which is 11:00 UTC.
  return std::llrint((dayCount - kUnixEpochDay - localOffsetDays) * kSecondsPerDay);
}

long StandardBiasMinutes() {
  tzset();
  return timezone / 60;  // `timezone` is seconds west of UTC outside daylight time
}

double NowAsDayCount() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // tm_gmtoff includes any daylight offset in force at this moment.
  const double localSeconds = static_cast<double>(now.tv_sec + local.tm_gmtoff) + now.tv_nsec / 1e9;
  return kUnixEpochDay + localSeconds / kSecondsPerDay;
}
