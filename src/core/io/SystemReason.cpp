#include "core/io/SystemReason.h"

#include <array>
#include <cstring>

namespace snipcase {
namespace {

// strerror_r is the GNU one (returning the text) or the XSI one (filling the buffer),
// depending on the feature macros: both are handled.
[[maybe_unused]] const char* ReasonText(const char* text, const char*) {
    return text;
}
[[maybe_unused]] const char* ReasonText(int failed, const char* buffer) {
    return failed == 0 ? buffer : "";
}

} // namespace

std::string SystemReason(int errorNumber) {
    std::array<char, 256> buffer{};
    std::string reason =
        ReasonText(::strerror_r(errorNumber, buffer.data(), buffer.size()), buffer.data());
    if (reason.empty())
        reason = "errno " + std::to_string(errorNumber);
    return reason;
}

std::string WithSystemReason(std::string_view text, int errorNumber) {
    std::string message(text);
    if (errorNumber != 0)
        message += "\n" + SystemReason(errorNumber);
    return message;
}

} // namespace snipcase
