#include "core/settings/HotKeyChange.h"

namespace snipcase {

HotKeyChange DecideHotKeyChange(const HotKeyState& before, const HotKeyState& after) noexcept {
    if (!before.enabled && after.enabled)
        return HotKeyChange::Add;
    if (before.enabled && !after.enabled)
        return HotKeyChange::Remove;
    const bool combinationChanged = before.key != after.key || before.ctrl != after.ctrl ||
                                    before.shift != after.shift || before.alt != after.alt;
    if (after.enabled && combinationChanged)
        return HotKeyChange::Replace;
    return HotKeyChange::None;
}

const char* HotKeyChangeName(HotKeyChange change) noexcept {
    switch (change) {
    case HotKeyChange::None:
        return "None";
    case HotKeyChange::Add:
        return "Add";
    case HotKeyChange::Remove:
        return "Remove";
    case HotKeyChange::Replace:
        return "Replace";
    }
    return "?";
}

} // namespace snipcase
