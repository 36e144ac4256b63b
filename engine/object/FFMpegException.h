#pragma once

#include <stdexcept>
#include <string>

// Every validation failure of the engine; the message reaches LastError, the
// termination event and the log unchanged.
class FFMpegException : public std::runtime_error {
 public:
  explicit FFMpegException(const std::string& message) : std::runtime_error(message) {}
};

// A text that should hold a number and does not.
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};

// A broken precondition of a caller, such as a codec tag that is not four characters.
class EAssertionFailed : public std::runtime_error {
 public:
  explicit EAssertionFailed(const std::string& message) : std::runtime_error(message) {}
};
