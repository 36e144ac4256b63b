#pragma once
// The engine's vocabulary: one row per option name with its facts and its handler. A
// name without a row belongs to the libraries' own option tables and takes a value.
// Front ends (the command line) and the legacy-name translation read the same rows.

#include <span>
#include <string>
#include <string_view>

class TCustomFFmpeg;
struct OptionRow;

// Whether a name stands alone or takes the argument after it.
enum class OptionArity { Switch, Value };

// Which files a name acts on: the conversion as a whole, the next input, the next
// output, or whichever comes next.
enum class OptionScope { Conversion, Input, Output, InputOrOutput };

// The numbers a name takes; outside them a value is refused with a message.
struct OptionRange {
  bool given = false;
  double min = 0, max = 0;
};

// Where a name of the older vocabulary lives in this generation of the libraries.
struct LegacyName {
  enum class Home {
    VideoCodec,    // the video default context only
    VideoEncoder,  // a private option of the video encoder
    Muxer,         // a private option of the muxer
  };
  Home home;
  const char* name;       // the libraries' name
  const char* onlyValue;  // only this value is translated; null: any value
  const char* value;      // the libraries' value; null: the value given
};

// Runs the option `row` with `value` ("" for a switch). Throws FFMpegException (or
// EConvertError) on a refused value.
using OptionHandler = void (*)(TCustomFFmpeg& engine, const OptionRow& row,
                               const std::string& value);

struct OptionRow {
  const char* name;
  OptionArity arity;
  OptionScope scope;
  OptionRange range;
  const LegacyName* legacy;  // null: none
  OptionHandler handler;     // null: the libraries' option tables take it
};

// Every row, in dispatch order.
std::span<const OptionRow> OptionRows();
// The row of `name`, or null.
const OptionRow* FindOptionRow(std::string_view name);
// Whether `name` takes a value: every name but the switches, known to the engine or not.
bool OptionTakesValue(std::string_view name);
// `value` when it lies in the range of option `name`'s row; otherwise throws
// FFMpegException naming `shownName` (`name` when empty).
int64_t InOptionRange(std::string_view name, int64_t value, const std::string& shownName = "");
double InOptionRange(std::string_view name, double value, const std::string& shownName = "");
