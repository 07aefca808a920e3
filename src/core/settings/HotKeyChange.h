#pragma once

// What the options dialog's caller must do to the registered hot key once the dialog closed:
// compare the hot key settings noted before the dialog opened with those after it.

namespace snipcase {

// The five settings that make up the hot key: whether it is in use and its combination.
struct HotKeyState final {
    bool enabled = false;
    char key = ' ';
    bool ctrl = false;
    bool shift = false;
    bool alt = false;

    friend bool operator==(const HotKeyState&, const HotKeyState&) = default;
};

enum class HotKeyChange {
    None,    // nothing to do: unchanged, or off before and after
    Add,     // switched on: register the combination
    Remove,  // switched off: unregister it
    Replace, // still on with another key or modifier: unregister, then register the new one
};

// Switching on always registers (even when the key changed too); a key changed while the hot
// key stays off registers nothing, the new key is used when it is next switched on.
HotKeyChange DecideHotKeyChange(const HotKeyState& before, const HotKeyState& after) noexcept;

const char* HotKeyChangeName(HotKeyChange change) noexcept;

} // namespace snipcase
