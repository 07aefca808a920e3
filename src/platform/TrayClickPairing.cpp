#include "platform/TrayClickPairing.h"

namespace snipcase {

namespace {

bool Within(std::optional<std::int64_t> since, std::int64_t nowMs, int intervalMs) {
    // Strictly shorter than the interval, as the toolkit's own double-click rule.
    return since && nowMs >= *since && nowMs - *since < intervalMs;
}

} // namespace

TrayClick TTrayClickPairing::Activation(std::int64_t nowMs, int intervalMs) {
    if (Within(openClickAt_, nowMs, intervalMs)) {
        openClickAt_.reset();
        pairedAt_ = nowMs;
        return TrayClick::Double;
    }
    openClickAt_ = nowMs;
    return TrayClick::Single;
}

TrayClick TTrayClickPairing::ToolkitDoubleClick(std::int64_t nowMs, int intervalMs) {
    const bool alreadyPaired = Within(pairedAt_, nowMs, intervalMs);
    openClickAt_.reset();
    pairedAt_.reset();
    return alreadyPaired ? TrayClick::None : TrayClick::Double;
}

} // namespace snipcase
