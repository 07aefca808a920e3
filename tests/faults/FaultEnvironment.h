#pragma once

namespace snipcase::faults {

// Installs the seam's test hook as the SNIPCASE_FAULT_* variables ask (nothing when
// SNIPCASE_FAULT_DIR is unset). Calls made before are not counted. Once per process.
void InstallFaultsFromEnvironment();

} // namespace snipcase::faults
