#pragma once
// The frame rate an output gets when the user leaves it to the program: the source's own,
// as far as the encoder and the device can take it.

#include <string>
#include <string_view>

#include "base/FrameRates.h"

// `rate` as the encoder `encoder` (an engine codec name) takes it: MPEG-1 and MPEG-2 the
// nearest of the rates their streams can name, others the nearest rate whose numerator
// and denominator fit 16 bits (MPEG-4 part 2 and the H.263 family allow no finer time
// base).
FrameRate EncoderFrameRate(FrameRate rate, std::string_view encoder);

// At most `limit` pictures per second: a faster rate is divided by the smallest whole
// number that brings it there, so that the pictures kept are evenly spaced, unless that
// leaves fewer than two thirds of the limit, which then is the rate.
FrameRate LimitedFrameRate(FrameRate rate, int limit);

// At most `limit` pictures per second for a source whose pictures last unequally long
// (VariableFrameRate), which no division keeps evenly spaced: the limit itself, or its
// NTSC form where the source's stamps lie on an NTSC rate (`nominal`, 30000/1001 and
// its kin).
FrameRate CappedFrameRate(FrameRate rate, FrameRate nominal, int limit);

// The engine's option text: "25" for a whole rate, "30000/1001" otherwise.
std::string FrameRateOptionText(FrameRate rate);

// The DVD frame of the standard: 720 x 576 or 720 x 480.
std::string StandardDvdFrameSize(TvStandard standard);
