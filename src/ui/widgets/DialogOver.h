#pragma once

// Showing a dialog that the resident program keeps for its whole run over the memo list
// window. The dialog is modal to that window only, so the registration window that the hot key
// brings up beside the list still takes input; it belongs to the list for this one showing
// and goes back to its owner afterwards, so it outlives the list.

#include <functional>

class QDialog;
class QWidget;

namespace snipcase {

// Runs dialog over the window over (application modal when over is null) and returns its
// result. answer, when given, plays the user instead of a modal loop (tests and benchmarks):
// the dialog is shown, answer runs, and a dialog still open afterwards is closed as its close
// box would close it.
int ExecOver(QDialog& dialog, QWidget* over, const std::function<void()>& answer = {});

} // namespace snipcase
