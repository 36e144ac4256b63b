#pragma once

#include <stdexcept>
#include <string>

// Every validation failure of the engine; the message reaches LastError, the
// termination event and the log unchanged.
class FFMpegException : public std::runtime_error {
 public:
  explicit FFMpegException(const std::string& message) : std::runtime_error(message) {}
};
