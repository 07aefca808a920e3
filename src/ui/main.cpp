// The resident program: one copy per user and program file, living in the tray.

#include "platform/Application.h"
#include "platform/ClipboardSource.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/InstanceGuard.h"
#include "platform/ProgramLocation.h"
#include "ui/shell/TMainForm.h"

#include <memory>

int main(int /*argc*/, char** argv) {
    using namespace snipcase;
    const TProgramPaths paths = RunningProgramPaths();
    // A second start ends at once and silently, and leaves the running copy's guard alone.
    TInstanceGuard guard = TInstanceGuard::Acquire(paths.ProgramName);
    if (!guard.Held())
        return 0;

    PreferXcbPlatform();
    // The program reads no arguments: Qt gets the program name only.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    TApplication app(qtArgc, qtArgv);
    InstallFontSubstitutes();

    TX11ClipboardSource clipboard;
    TQtDialogs dialogs;
    auto mainForm = std::make_unique<TMainForm>(paths, clipboard, dialogs);
    dialogs.SetParent(mainForm.get());
    mainForm->InitTrayIcon(); // without a tray host the program runs on its hot key alone
    const int result = app.exec();
    mainForm.reset(); // stores the chosen category while the application still exists
    return result;
}
