#pragma once
// Numbers read back out of the settings boxes' texts ("512 Kbps", "44100 Hz").

#include <stdexcept>
#include <string_view>

// A settings text that does not read as a number; the task builder marks its entry
// failed when one escapes.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text before its first blank (the whole text when it has none), read as a decimal
// integer. Throws ConversionError when that part is empty, not a number or too large.
int NumberOfText(std::string_view text);

// Bits per second of a "Kbps" text: the part before the first blank with "000" appended,
// so an empty box reads as 0 ("512 Kbps" gives 512000). Throws ConversionError otherwise.
int BitRateOfText(std::string_view text);

// The generic audio rule: "Kbps" texts as BitRateOfText, others ("12200 bps") as bits per
// second already.
int AudioBitRateOfText(std::string_view text);

// Hertz ("8000  Hz" gives 8000).
int SampleRateOfText(std::string_view text);
