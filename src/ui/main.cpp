// The resident program: one copy per user and program file, living in the tray.

#include "core/settings/MyIniFile.h"
#include "platform/Application.h"
#include "platform/ClipboardSource.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/InstanceGuard.h"
#include "platform/InstanceGuardServer.h"
#include "platform/ProgramLocation.h"
#include "ui/report/TReportForm.h"
#include "ui/shell/TMainForm.h"

#include <memory>

int main(int /*argc*/, char** argv) {
    using namespace snipcase;
    const TProgramPaths paths = RunningProgramPaths();
    TInstanceGuard guard = TInstanceGuard::Acquire(paths.ProgramName);
    if (!guard.Held()) {
        // A copy runs already: a start is how a user without a tray (or who lost the icon)
        // reaches it, so ask it to come forward, then end quietly whatever it answers.
        (void)TInstanceGuard::CallRunningCopy(TInstanceGuard::OwnGuardName(paths.ProgramName),
                                              SecondStartWait);
        return 0;
    }

    PreferXcbPlatform();
    // The program reads no arguments: Qt gets the program name only.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    TApplication app(qtArgc, qtArgv);
    InstallFontSubstitutes();

    // The one settings object lives for the whole run, longer than every window.
    TMyIniFile settings(paths.SettingsFile);
    TX11ClipboardSource clipboard;
    TQtDialogs dialogs;
    auto mainForm = std::make_unique<TMainForm>(paths, settings, clipboard, dialogs);
    dialogs.SetParent(mainForm.get());
    mainForm->SetReportWindowFactory([](IReportHost& host) -> std::unique_ptr<QWidget> {
        return std::make_unique<TReportForm>(host);
    });
    TInstanceGuardServer guardServer(guard.ListenSocket());
    guardServer.SetRequestHandler([&mainForm] { mainForm->SecondStartHandler(); });
    // Without a tray host the icon waits for one; NoTrayCheck tells the user what to do.
    mainForm->InitTrayIcon();
    const int result = app.exec();
    guardServer.SetRequestHandler({});
    mainForm.reset(); // stores the chosen category while the application still exists
    return result;
}
