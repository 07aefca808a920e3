#include "core/settings/HotKey.h"

#include "core/text/Cp932.h"

namespace snipcase {

namespace {

// Takes prefix off the front of text, compared without regard to ASCII case.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (text.size() < prefix.size() || UpperCp932(text.substr(0, prefix.size())) != prefix)
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

std::uint8_t KeyCodeOf(std::string_view name) noexcept {
    if (name.size() != 1)
        return 0;
    const char c = name[0];
    if (c >= 'A' && c <= 'Z')
        return static_cast<std::uint8_t>(c);
    if (c >= 'a' && c <= 'z')
        return static_cast<std::uint8_t>(c - 'a' + 'A');
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c);
    return 0;
}

} // namespace

HotKeyCombination TextToShortCut(std::string_view text) noexcept {
    unsigned bits = 0;
    for (bool took = true; took;) {
        took = true;
        if (TakePrefix(text, "SHIFT+"))
            bits |= HotKeyShiftBit;
        else if (TakePrefix(text, "CTRL+"))
            bits |= HotKeyCtrlBit;
        else if (TakePrefix(text, "ALT+"))
            bits |= HotKeyAltBit;
        else
            took = false;
    }
    const std::uint8_t key = KeyCodeOf(text);
    return key == 0 ? 0 : static_cast<HotKeyCombination>(bits | key);
}

std::string ShortCutText(bool ctrl, bool shift, bool alt, char key) {
    std::string text;
    if (ctrl)
        text += "Ctrl+";
    if (shift)
        text += "Shift+";
    if (alt)
        text += "Alt+";
    text += key;
    return text;
}

char HotKeyParts::KeyChar() const noexcept {
    const bool letter = keyCode >= 'A' && keyCode <= 'Z';
    const bool digit = keyCode >= '0' && keyCode <= '9';
    return letter || digit ? static_cast<char>(keyCode) : '\0';
}

HotKeyParts SplitHotKey(HotKeyCombination combination) noexcept {
    HotKeyParts parts;
    parts.keyCode = static_cast<std::uint8_t>(combination & 0xFF);
    parts.shift = (combination & HotKeyShiftBit) != 0;
    parts.ctrl = (combination & HotKeyCtrlBit) != 0;
    parts.alt = (combination & HotKeyAltBit) != 0;
    return parts;
}

} // namespace snipcase
