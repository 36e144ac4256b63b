#pragma once
// The eight AMR-NB modes and the choice of one for a requested bit rate.

#include <array>
#include <cstdint>

// Bit rate of each mode, lowest first; a mode's number is its position here.
inline constexpr std::array<int, 8> kAmrNbBitRatesBps{4750, 5150, 5900,  6700,
                                                      7400, 7950, 10200, 12200};

// The highest mode whose bit rate is at or below `bitRateBps`; the lowest mode when
// the request is below every mode.
int ChooseAmrNbMode(int64_t bitRateBps);
