#pragma once

// The system's reason for a failed call, as a second line under the program's own message:
// the program's texts stay as they are, and the user still learns why (a full disk, a folder
// without write permission, a name that exists already).

#include <string>
#include <string_view>

namespace snipcase {

// strerror(errorNumber) in the language of the process's locale (LC_MESSAGES and LC_CTYPE:
// the windows set it from the environment at start, and so does snipcase-cli). Thread-safe.
std::string SystemReason(int errorNumber);

// text, then a line break and SystemReason(errorNumber); text alone when errorNumber is 0.
std::string WithSystemReason(std::string_view text, int errorNumber);

} // namespace snipcase
