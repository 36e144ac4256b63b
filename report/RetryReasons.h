#pragma once
// Whether a failure is one that a later run may not meet: the system ran out of
// something (space, quota, memory, files), a device or a shared folder failed to answer,
// a call was interrupted. Anything else (a file that is not media, a format it cannot
// take) fails the same way every time.

#include <string>

// True for an errno value of that kind.
bool RetryMayMendError(int errorNumber);
// True when `reason` carries the system's text for such an error ("... No space left on
// device"): the engine reports failures as text.
bool RetryMayMend(const std::string& reason);
