// The fault-injection build of snipcase-cli: the hook is in place before main runs, so every
// call of a command is counted.
#include "FaultEnvironment.h"

namespace {

const bool installed = [] {
    snipcase::faults::InstallFaultsFromEnvironment();
    return true;
}();

} // namespace
