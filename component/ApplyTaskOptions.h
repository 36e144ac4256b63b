#pragma once
// Turns the task option records into engine setter calls, in their fixed order.
// Both throw what the setters throw (FFMpegException and the other std::exception kinds).

#include <cstdint>

#include "component/TaskOptions.h"

class TCustomFFmpeg;

// ExtOptions, then the forced format, start time and program id.
void ApplyInputOptions(TCustomFFmpeg& engine, const TInputOptions& options);
// ExtOptions first, so that every field applied after it wins; then the fields in the
// record's order; then the disc target. Hook binding is the component's part.
void ApplyOutputOptions(TCustomFFmpeg& engine, const TOutputOptions& options);

// The RGB value of a pad colour. There are no system colours here: a value with its high
// byte set (how system colours were written) keeps only its low 24 bits.
constexpr uint32_t PadColorRgb(uint32_t color) { return color & 0x00FFFFFFu; }
