#pragma once

// Internal to the platform library: the program's 16-bit hot key value in X11 terms.

// The bits of the value are the settings' to define (SplitHotKey takes them apart).

#include <cstdint>

namespace snipcase::x11 {

// The X keysym of a virtual-key code (letters map to their lower-case keysym, which is what
// the keyboard map lists first); 0 for a code without a key here.
std::uint32_t VirtualKeyToKeysym(std::uint16_t virtualKey);

// X modifier bits for the combination's Shift/Ctrl/Alt bits, Alt being altMask (Mod1 on
// almost every keyboard map).
std::uint16_t CombinationToModifiers(std::uint16_t combination, std::uint16_t altMask);

} // namespace snipcase::x11
