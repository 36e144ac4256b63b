#include "report/RetryReasons.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <system_error>

namespace {

// Space, memory and handles run out and come back; devices, networks and shared folders
// fail and recover; a call may be cut short.
constexpr int kPassingErrors[] = {
    ENOSPC,     EDQUOT,       ENOMEM,    EMFILE,       ENFILE,   EAGAIN,      EIO,
    EINTR,      ESTALE,       ETIMEDOUT, ENOTCONN,     ENETDOWN, ENETUNREACH, ENETRESET,
    ECONNRESET, ECONNABORTED, EHOSTDOWN, EHOSTUNREACH, ENOLCK,   EREMOTEIO,   EBUSY,
};

}  // namespace

bool RetryMayMendError(int errorNumber) {
  return std::find(std::begin(kPassingErrors), std::end(kPassingErrors), errorNumber) !=
         std::end(kPassingErrors);
}

bool RetryMayMend(const std::string& reason) {
  return std::any_of(std::begin(kPassingErrors), std::end(kPassingErrors), [&](int error) {
    return reason.find(std::error_code(error, std::generic_category()).message()) !=
           std::string::npos;
  });
}
