#pragma once

// Turns the tray's left-button activations into clicks and double clicks, the same way on
// both kinds of tray host. An XEmbed tray window gets the mouse itself, so the toolkit
// reports a press and then a double click; a D-Bus (StatusNotifierItem) panel only calls
// Activate once per click and never reports a double click. Two activations within the
// desktop's double-click interval are therefore paired here into one double click, and a
// double click that the toolkit reports right after such a pair is the same click and is
// dropped. Qt-free so that the rule is tested with chosen times.

#include <cstdint>
#include <optional>

namespace snipcase {

enum class TrayClick { None, Single, Double };

class TTrayClickPairing final {
public:
    // A left-button activation at nowMs (any steady clock in milliseconds); intervalMs is
    // the desktop's double-click interval. Single, or Double when it completes a pair.
    TrayClick Activation(std::int64_t nowMs, int intervalMs);
    // The toolkit reports a double click at nowMs: Double, or None when it is the pair that
    // Activation already reported.
    TrayClick ToolkitDoubleClick(std::int64_t nowMs, int intervalMs);

private:
    std::optional<std::int64_t> openClickAt_; // a single click that may still become a pair
    std::optional<std::int64_t> pairedAt_;    // the last double click made here
};

} // namespace snipcase
