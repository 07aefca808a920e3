#include "platform/ProgramLocation.h"

#include <climits>
#include <unistd.h>

namespace snipcase {

std::string RunningProgramFile() {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return {};
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

TProgramPaths RunningProgramPaths() {
    return DeriveProgramPaths(RunningProgramFile());
}

} // namespace snipcase
