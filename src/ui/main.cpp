// The resident program: one copy per user, program file and data folder, living in the tray.

#include "core/settings/MyIniFile.h"
#include "core/shell/Autostart.h"
#include "core/shell/CommandLine.h"
#include "core/shell/DataFolder.h"
#include "core/shell/GnomeShortcut.h"
#include "core/shell/KdePermission.h"
#include "core/shell/ProgramPaths.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/DesktopBackend.h"
#include "platform/DesktopServices.h"
#include "platform/Dialogs.h"
#include "platform/InstanceGuard.h"
#include "platform/InstanceGuardServer.h"
#include "ui/report/TReportForm.h"
#include "ui/resident/TResident.h"
#include "ui/shell/TMainForm.h"

#include <QTimer>

#include <iostream>
#include <memory>
#include <string>

namespace {

using namespace snipcase;

// --help, --version, --autostart, --gnome-shortcut, --kde-permission and usage errors: answered
// on the terminal, without a display and before the instance guard. Returns the exit code, or -1
// when the program is to run.
int AnswerCommandLine(const TResidentCommand& command) {
    switch (command.Action) {
    case TResidentAction::Help:
        std::cout << ResidentHelp();
        return 0;
    case TResidentAction::Version:
        std::cout << "Snipcase " << ProgramVersion() << "\n";
        return 0;
    case TResidentAction::UsageError:
        std::cerr << "snipcase: " << command.Error << "\n" << ResidentUsage() << "\n";
        return 1;
    case TResidentAction::Autostart: {
        const TProgramPaths paths = RunningProgramPaths(command.DataDir);
        const std::string dataDir = paths.LogDirNamed ? paths.LogDir : std::string();
        const Outcome result =
            command.AutostartOn ? EnableAutostart(paths.AutostartFile, paths.ProgramFile, dataDir)
                                : DisableAutostart(paths.AutostartFile);
        (result.Ok ? std::cout : std::cerr) << result.Message << "\n";
        return result.Ok ? 0 : 2;
    }
    case TResidentAction::GnomeShortcut: {
        const TProgramPaths paths = RunningProgramPaths(command.DataDir);
        const std::string dataDir = paths.LogDirNamed ? paths.LogDir : std::string();
        const Outcome result =
            command.GnomeShortcutOn
                ? EnableGnomeShortcut(paths.ProgramFile, dataDir,
                                      TMyIniFile(paths.SettingsFile).HotKeyShortCut(), RunGsettings)
                : DisableGnomeShortcut(paths.ProgramFile, dataDir, RunGsettings);
        (result.Ok ? std::cout : std::cerr) << result.Message << "\n";
        return result.Ok ? 0 : 2;
    }
    case TResidentAction::KdePermission: {
        const TProgramPaths paths = RunningProgramPaths(command.DataDir);
        if (!command.KdePermissionOn) {
            const Outcome result = RemoveKdePermission(paths.KdePermissionFile);
            (result.Ok ? std::cout : std::cerr) << result.Message << "\n";
            return result.Ok ? 0 : 2;
        }
        const TKdePermissionResult result =
            WriteKdePermission(paths.KdePermissionFile, paths.ProgramFile);
        const bool ok = result.Result == TKdePermissionWrite::Written ||
                        result.Result == TKdePermissionWrite::Unchanged;
        (ok ? std::cout : std::cerr) << result.Message << "\n";
        return ok ? 0 : 2;
    }
    case TResidentAction::Run:
        break;
    }
    return -1;
}

// A data folder named on the command line that is not there: said on standard error, and in
// a box where a user can see one, then the program ends with status 2.
int RefuseDataFolder(const std::string& problem, char* programName) {
    std::string shown = problem;
    for (std::size_t at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at + 1))
        shown.insert(at + 1, "snipcase: ");
    std::cerr << "snipcase: " << shown << "\n";
    if (BoxesReachAUser()) {
        ChooseQtPlatform();
        int qtArgc = 1;
        char* qtArgv[] = {programName, nullptr};
        TApplication app(qtArgc, qtArgv);
        InstallFontSubstitutes();
        TQtDialogs dialogs;
        dialogs.Error(QString::fromStdString(problem));
    }
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using namespace snipcase;
    const TResidentCommand command =
        ParseResidentCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const int answered = AnswerCommandLine(command); answered >= 0)
        return answered;

    const TProgramPaths paths = RunningProgramPaths(command.DataDir);
    // A folder named on the command line must exist (a typing error should not make folders,
    // nor start a program whose every category change then fails).
    if (const std::string problem = NamedDataFolderProblem(paths); !problem.empty())
        return RefuseDataFolder(problem, argv[0]);
    TInstanceGuard guard = TInstanceGuard::Acquire(paths.ProgramName, paths.LogDir);
    if (!guard.Held()) {
        // A copy runs already: a start is how a user without a tray (or who lost the icon)
        // reaches it, so ask it to come forward, then end quietly whatever it answers.
        // With --register it is asked to act as on its hot key.
        (void)TInstanceGuard::CallRunningCopy(
            TInstanceGuard::OwnGuardName(paths.ProgramName, paths.LogDir), SecondStartWait, nullptr,
            command.Register ? GuardRequestRegister : GuardRequestComeForward);
        return 0;
    }
    // The first start makes the data folder with one category to file into.
    if (!paths.LogDirNamed)
        (void)MakeDataFolder(paths.LogDir, true);
    if (paths.Layout == TLayout::Installed)
        (void)MakeFolders(paths.SettingsDir);

    ChooseQtPlatform();
    // The command line is the program's own: Qt gets the program name only.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    TApplication app(qtArgc, qtArgv);
    (void)PrepareApplication(app); // without Qt's translation its dialogs speak English

    // The one settings object lives for the whole run, longer than every window.
    TMyIniFile settings(paths.SettingsFile);
    // The desktop backend chosen for this session; the services outlive the resident program.
    // A copy outside the installed place grants itself KDE's window titles (the package's own
    // desktop entry grants the installed one); the box can come only once the loop runs.
    TKdeGrant kdeGrant;
    TQtDialogs* shownBy = nullptr;
    if (paths.Layout == TLayout::Portable) {
        kdeGrant.EntryFile = paths.KdePermissionFile;
        kdeGrant.ProgramFile = paths.ProgramFile;
        kdeGrant.OnlyAtNextStart = [&shownBy, file = paths.KdePermissionFile] {
            if (shownBy != nullptr)
                shownBy->Information(QString::fromStdString(
                    "KDE Plasma に、手前のウィンドウのタイトルを Snipcase へ伝える許可を書き込み"
                    "ました (" +
                    file + ")。タイトルは次に Snipcase を起動したときから記録されます。"));
        };
    }
    const std::unique_ptr<TDesktopServices> desktop =
        MakeDesktopServices(paths.PortalStateFile, kdeGrant);
    TQtDialogs dialogs;
    shownBy = &dialogs;
    // The resident program builds the windows, the registration window first.
    auto resident = std::make_unique<TResident>(paths, settings, *desktop, dialogs);
    dialogs.SetParent(&resident->MainForm());
    resident->SetReportWindowFactory([](IReportHost& host) -> std::unique_ptr<QWidget> {
        return std::make_unique<TReportForm>(host);
    });
    TInstanceGuardServer guardServer(guard.ListenSocket());
    guardServer.SetRequestHandler([&resident](char request) {
        if (request == GuardRequestRegister)
            resident->RegisterRequestHandler();
        else
            resident->SecondStartHandler();
    });
    // Without a tray host the icon waits for one; NoTrayCheck tells the user what to do.
    resident->InitTrayIcon();
    if (command.Register) {
        QTimer::singleShot(0, resident.get(),
                           Guarded(resident.get(), &TResident::RegisterRequestHandler));
    }
    const int result = app.exec();
    shownBy = nullptr;
    guardServer.SetRequestHandler({});
    resident.reset(); // stores the chosen category while the application still exists
    return result;
}
