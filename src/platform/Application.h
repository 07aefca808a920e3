#pragma once

// The application object and its general error report. A slot that may throw is connected
// through Guarded() (or runs its work in CatchAtSlot()), which catches the error at the slot and
// shows it in a message box with the application title as caption; Qt leaves an exception that
// travels through its signal dispatch undefined. notify() catches what escapes an event handler
// all the same, as the last resort. Either way the event loop goes on.
//
// Usage in main():
//     snipcase::ChooseQtPlatform();
//     snipcase::TApplication app(argc, argv);     // title "Snipcase"
//     snipcase::PrepareApplication(app);
//     ...
//     return app.exec();
// and in a window:
//     connect(OKBtn, &QPushButton::clicked, this, Guarded(this, &TForm::OKBtnClick));

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace snipcase {

inline constexpr const char* ApplicationTitle = "Snipcase";

class TApplication final : public QApplication {
    Q_OBJECT
public:
    // Sets the application name to ApplicationTitle (and no display name, which Qt would add
    // to every window title), and quitOnLastWindowClosed to false (the program lives in the
    // tray).
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Dresses the application as every window of the program expects, whatever the desktop and
// the locale: Qt's own Japanese translation (the standard buttons of message boxes, the file
// dialog), the proportional Gothic face for every widget that sets no font of its own (message
// boxes included), and the program's icon on every window. Call once, right after the
// application object is made. False when Qt's Japanese translation is not installed: its
// dialogs then speak English, and nothing else changes.
bool PrepareApplication(QApplication& app);

// Shows an error in the general error report: by default a critical message box with the
// application title as caption. Callable from anywhere on the user-interface thread
// (e.g. code that catches an exception outside notify()).
void ReportApplicationError(const QString& message);
// Same, with the exception's what() as text (unknown exceptions get a generic text).
void ReportApplicationError(const std::exception_ptr& error);

// Replaces the report (tests: record instead of showing a box). An empty function restores
// the message box. Returns the previous reporter.
using TErrorReporter = std::function<void(const QString&)>;
TErrorReporter SetErrorReporter(TErrorReporter reporter);

// Runs a slot's work; an exception escaping it goes to the error report instead of through
// Qt's signal dispatch. False when the work ended by an exception.
bool CatchAtSlot(const std::function<void()>& work);

// A functor for connect() that calls (receiver->*slot)(args...) inside CatchAtSlot. A signal
// may carry more arguments than the slot takes; the extra ones are dropped as Qt does.
template <typename Receiver, typename... Args>
auto Guarded(Receiver* receiver, void (Receiver::*slot)(Args...)) {
    return [receiver, slot](Args... args) {
        CatchAtSlot([&] { (receiver->*slot)(std::forward<Args>(args)...); });
    };
}

} // namespace snipcase
