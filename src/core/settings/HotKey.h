#pragma once

// The hot key combination: a 16-bit value in the usual menu short-cut encoding, the
// virtual-key code in the low byte plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt.
// The settings build it from their text form; the X11 hot key layer takes it apart again.

#include <cstdint>
#include <string>
#include <string_view>

namespace snipcase {

using HotKeyCombination = std::uint16_t;

inline constexpr HotKeyCombination HotKeyShiftBit = 0x2000;
inline constexpr HotKeyCombination HotKeyCtrlBit = 0x4000;
inline constexpr HotKeyCombination HotKeyAltBit = 0x8000;

// The combination named by a short-cut text such as "Ctrl+Alt+C": the prefixes "Shift+",
// "Ctrl+" and "Alt+" (any order, any case) each add their bit, and the rest must name a key:
// a letter A-Z in either case (key codes 0x41-0x5A) or a digit 0-9 (0x30-0x39). 0 when the
// rest names no key.
HotKeyCombination TextToShortCut(std::string_view text) noexcept;

// The text that the settings read as a short cut: "Ctrl+", "Shift+", "Alt+" as chosen, in
// that order, then the key character.
std::string ShortCutText(bool ctrl, bool shift, bool alt, char key);

struct HotKeyParts {
    std::uint8_t keyCode = 0; // the virtual-key code; 0x41-0x5A letters, 0x30-0x39 digits
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    // The character of the key: 'A'-'Z' or '0'-'9'; 0 for any other key code.
    char KeyChar() const noexcept;
};

// Takes a combination apart into its key code and modifiers.
HotKeyParts SplitHotKey(HotKeyCombination combination) noexcept;

} // namespace snipcase
