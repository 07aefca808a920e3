// A small program that exercises one desktop service on a real X server and reports what it
// sees on stdout, one line per event, so that platform_e2e.py can drive and judge it.
//
//   platform_probe hotkey COMBINATION   registers id 1; prints "granted" or "refused", then
//                                       "hotkey <id>" for every press; holds the grab until
//                                       stdin is closed
//   platform_probe source               prints "change <hasText> <title>\t<url>\t<stopped>"
//                                       (UTF-8) for every clipboard change, from the services
//                                       the backend chooser gives (on XWayland, the Wayland
//                                       clipboard where the compositor offers it)
//   platform_probe set TEXT             puts TEXT (UTF-8) on the clipboard through the chooser's
//                                       services, prints "set" and serves it until stdin is
//                                       closed
//   platform_probe silent               takes the Wayland clipboard over data-control, offering
//                                       text it never writes: prints "set", then "asked" for
//                                       every reader, whose pipe it holds open until stdin is
//                                       closed
//   platform_probe window TITLE [TEXT]  shows a window titled TITLE (run with
//                                       QT_QPA_PLATFORM=wayland, a native Wayland window) and
//                                       prints "shown"; with TEXT, it prints "active" whenever
//                                       it gets the keyboard focus, and every key pressed in it
//                                       puts TEXT on the clipboard and prints "copied"
//   platform_probe tray                 shows the icon and prints "shown" (a tray host is
//                                       there) or "nohost", then "host" when one appears, and
//                                       "left"/"double"/"right" for clicks
//   platform_probe guard NAME           takes the instance guard NAME: prints "held", then
//                                       "request" for every later start it hears; or, when a
//                                       copy holds it, asks that copy to come forward and ends
//                                       with exit code 0 and no output

#include "core/capture/SourceCapture.h"
#include "core/shell/ProgramPaths.h"
#include "core/text/Cp932.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/DesktopBackend.h"
#include "platform/DesktopServices.h"
#include "platform/InstanceGuard.h"
#include "platform/InstanceGuardServer.h"
#include "platform/wayland/WaylandConnection.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

namespace {

void Say(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

// Ends the event loop when the driving script closes our stdin.
void QuitWhenStdinCloses(QObject* parent) {
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [notifier] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            notifier->setEnabled(false);
            QCoreApplication::quit();
        }
    });
}

int RunHotKey(snipcase::TApplication& app, const char* combinationText) {
    const auto combination = static_cast<std::uint16_t>(std::strtoul(combinationText, nullptr, 0));
    const auto desktop =
        snipcase::MakeDesktopServices(snipcase::RunningProgramPaths().PortalStateFile);
    snipcase::IHotKeySource& hotKey = desktop->HotKeys();
    QObject::connect(&hotKey, &snipcase::IHotKeySource::OnHotKey,
                     [](int id) { Say("hotkey " + std::to_string(id)); });
    Say(hotKey.AddHotKey(1, combination) ? "granted" : "refused");
    QuitWhenStdinCloses(&app);
    return app.exec();
}

int RunSource(snipcase::TApplication& app) {
    const auto desktop =
        snipcase::MakeDesktopServices(snipcase::RunningProgramPaths().PortalStateFile);
    snipcase::IClipboardSource& source = desktop->Clipboard();
    QObject::connect(&source, &snipcase::IClipboardSource::Changed, [&source] {
        const bool hasText = source.HasText();
        const snipcase::TSourceCapture capture =
            snipcase::CaptureSource(source.ForegroundTitle(), source.PageAddress());
        Say("change " + std::to_string(hasText ? 1 : 0) + " " +
            snipcase::Cp932ToUtf8(capture.Title) + "\t" + snipcase::Cp932ToUtf8(capture.Url) +
            "\t" + std::to_string(capture.Stopped ? 1 : 0) + "\t" +
            snipcase::Cp932ToUtf8(source.Text()));
    });
    Say("ready");
    QuitWhenStdinCloses(&app);
    return app.exec();
}

int RunSet(snipcase::TApplication& app, const char* text) {
    const auto desktop =
        snipcase::MakeDesktopServices(snipcase::RunningProgramPaths().PortalStateFile);
    desktop->Clipboard().SetText(snipcase::Utf8ToCp932(text));
    Say("set");
    QuitWhenStdinCloses(&app);
    return app.exec();
}

// A clipboard owner that never answers: the reader must give it up and go on.
int RunSilent(snipcase::TApplication& app) {
    using namespace snipcase::wayland;
    const auto connection = TWaylandConnection::Open(std::chrono::seconds(5));
    if (connection == nullptr) {
        Say("nodisplay");
        return 2;
    }
    auto* seat = static_cast<wl_seat*>(connection->Bind(wl_seat_interface, 1));
    auto* manager = static_cast<zwlr_data_control_manager_v1*>(
        connection->Bind(zwlr_data_control_manager_v1_interface, 1));
    if (seat == nullptr || manager == nullptr) {
        Say("nodatacontrol");
        return 2;
    }
    zwlr_data_control_device_v1* device =
        zwlr_data_control_manager_v1_get_data_device(manager, seat);
    zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(manager);
    static std::vector<int> held;
    static const zwlr_data_control_source_v1_listener listener = {
        [](void*, zwlr_data_control_source_v1*, const char*, std::int32_t fd) {
            held.push_back(fd);
            Say("asked");
        },
        [](void*, zwlr_data_control_source_v1*) {}};
    zwlr_data_control_source_v1_add_listener(source, &listener, nullptr);
    zwlr_data_control_source_v1_offer(source, "text/plain;charset=utf-8");
    zwlr_data_control_device_v1_set_selection(device, source);
    connection->Flush();
    Say("set");
    QuitWhenStdinCloses(&app);
    return app.exec();
}

// A window that copies as an editor does on Ctrl+C: from inside the window, on a key press. A
// compositor takes a client's selection only with the serial of that client's recent input, so
// a native copy is made where the user's key went.
class TCopyingWindow final : public QWidget {
public:
    explicit TCopyingWindow(const char* text)
        : text_(QString::fromUtf8(text != nullptr ? text : "")) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (text_.isEmpty()) {
            QWidget::keyPressEvent(event);
            return;
        }
        QGuiApplication::clipboard()->setText(text_, QClipboard::Clipboard);
        Say("copied");
    }

    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (!text_.isEmpty() && event->type() == QEvent::ActivationChange && isActiveWindow())
            Say("active");
    }

private:
    QString text_;
};

int RunWindow(snipcase::TApplication& app, const char* title, const char* text) {
    TCopyingWindow window(text);
    window.setWindowTitle(QString::fromUtf8(title));
    window.resize(320, 200);
    window.show();
    Say("shown");
    QuitWhenStdinCloses(&app);
    return app.exec();
}

int RunTray(snipcase::TApplication& app) {
    const auto desktop =
        snipcase::MakeDesktopServices(snipcase::RunningProgramPaths().PortalStateFile);
    snipcase::ITrayIcon& tray = desktop->Tray();
    tray.SetPicture(1);
    QObject::connect(&tray, &snipcase::ITrayIcon::LeftClicked, [] { Say("left"); });
    QObject::connect(&tray, &snipcase::ITrayIcon::DoubleClicked, [] { Say("double"); });
    QObject::connect(&tray, &snipcase::ITrayIcon::RightClicked, [] { Say("right"); });
    QObject::connect(&tray, &snipcase::ITrayIcon::HostAppeared, [] { Say("host"); });
    if (!tray.Show()) {
        Say("notray");
        return 2;
    }
    Say(tray.HostPresent() ? "shown" : "nohost");
    QuitWhenStdinCloses(&app);
    return app.exec();
}

int RunGuard(snipcase::TApplication& app, const snipcase::TInstanceGuard& guard) {
    snipcase::TInstanceGuardServer server(guard.ListenSocket());
    server.SetRequestHandler([](char) { Say("request"); });
    QObject::connect(&server, &snipcase::TInstanceGuardServer::Refused, [] { Say("refused"); });
    Say("held");
    QuitWhenStdinCloses(&app);
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // Before any application object, as the program does.
    snipcase::TInstanceGuard guard;
    if (mode == "guard" && argc > 2) {
        guard = snipcase::TInstanceGuard::Acquire(argv[2]);
        if (!guard.Held()) {
            (void)snipcase::TInstanceGuard::CallRunningCopy(
                snipcase::TInstanceGuard::OwnGuardName(argv[2]), snipcase::SecondStartWait);
            return 0;
        }
    }
    snipcase::ChooseQtPlatform();
    snipcase::TApplication app(argc, argv);
    if (mode == "guard" && argc > 2)
        return RunGuard(app, guard);
    if (mode == "hotkey" && argc > 2)
        return RunHotKey(app, argv[2]);
    if (mode == "source")
        return RunSource(app);
    if (mode == "tray")
        return RunTray(app);
    if (mode == "set" && argc > 2)
        return RunSet(app, argv[2]);
    if (mode == "window" && argc > 2)
        return RunWindow(app, argv[2], argc > 3 ? argv[3] : nullptr);
    if (mode == "silent")
        return RunSilent(app);
    std::fprintf(stderr, "usage: platform_probe hotkey COMBINATION | source | tray | guard NAME | "
                         "set TEXT | silent | window TITLE [TEXT]\n");
    return 2;
}
