#include "platform/x11/KeyMapping.h"

#include "core/settings/HotKey.h"

#include <array>
#include <utility>
#include <xcb/xproto.h>

namespace snipcase::x11 {

namespace {

// Virtual keys that are neither letters, digits, function keys nor keypad digits. The
// punctuation keys are those of the US layout, where their virtual-key codes come from.
constexpr std::array<std::pair<std::uint16_t, std::uint32_t>, 32> OtherKeys = {{
    {0x08, 0xFF08}, // Backspace
    {0x09, 0xFF09}, // Tab
    {0x0D, 0xFF0D}, // Return
    {0x13, 0xFF13}, // Pause
    {0x1B, 0xFF1B}, // Escape
    {0x20, 0x0020}, // space
    {0x21, 0xFF55}, // Prior
    {0x22, 0xFF56}, // Next
    {0x23, 0xFF57}, // End
    {0x24, 0xFF50}, // Home
    {0x25, 0xFF51}, // Left
    {0x26, 0xFF52}, // Up
    {0x27, 0xFF53}, // Right
    {0x28, 0xFF54}, // Down
    {0x2D, 0xFF63}, // Insert
    {0x2E, 0xFFFF}, // Delete
    {0x6A, 0xFFAA}, // KP_Multiply
    {0x6B, 0xFFAB}, // KP_Add
    {0x6D, 0xFFAD}, // KP_Subtract
    {0x6E, 0xFFAE}, // KP_Decimal
    {0x6F, 0xFFAF}, // KP_Divide
    {0xBA, 0x003B}, // semicolon
    {0xBB, 0x003D}, // equal
    {0xBC, 0x002C}, // comma
    {0xBD, 0x002D}, // minus
    {0xBE, 0x002E}, // period
    {0xBF, 0x002F}, // slash
    {0xC0, 0x0060}, // grave
    {0xDB, 0x005B}, // bracketleft
    {0xDC, 0x005C}, // backslash
    {0xDD, 0x005D}, // bracketright
    {0xDE, 0x0027}, // apostrophe
}};

} // namespace

std::uint32_t VirtualKeyToKeysym(std::uint16_t virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return 'a' + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9')
        return virtualKey;
    if (virtualKey >= 0x60 && virtualKey <= 0x69) // keypad 0-9
        return 0xFFB0 + (virtualKey - 0x60);
    if (virtualKey >= 0x70 && virtualKey <= 0x87) // F1-F24
        return 0xFFBE + (virtualKey - 0x70);
    for (const auto& [code, keysym] : OtherKeys) {
        if (code == virtualKey)
            return keysym;
    }
    return 0;
}

std::uint16_t CombinationToModifiers(std::uint16_t combination, std::uint16_t altMask) {
    const HotKeyParts parts = SplitHotKey(combination);
    std::uint16_t modifiers = 0;
    if (parts.shift)
        modifiers |= XCB_MOD_MASK_SHIFT;
    if (parts.ctrl)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (parts.alt)
        modifiers |= altMask;
    return modifiers;
}

} // namespace snipcase::x11
