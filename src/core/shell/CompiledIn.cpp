// Values compiled in from the build's configuration: the installed place and the version.
// They live in a file of their own so that configuring another prefix recompiles this file
// alone.
#include "core/shell/CommandLine.h"
#include "core/shell/ProgramPaths.h"

#if !defined(SNIPCASE_INSTALL_BINDIR) || !defined(SNIPCASE_INSTALL_DATADIR) ||                     \
    !defined(SNIPCASE_VERSION)
#error "src/core/CMakeLists.txt defines the install folders and the version for this file"
#endif

namespace snipcase {

TInstallLocation CompiledInstallLocation() {
    return TInstallLocation{SNIPCASE_INSTALL_BINDIR, SNIPCASE_INSTALL_DATADIR};
}

const char* ProgramVersion() {
    return SNIPCASE_VERSION;
}

} // namespace snipcase
