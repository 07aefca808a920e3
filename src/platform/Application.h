#pragma once

// The application object and its general error report: an exception that escapes an event
// handler is caught in notify(), shown in a message box with the application title as caption,
// and the event loop goes on.
//
// Usage in main():
//     snipcase::PreferXcbPlatform();
//     snipcase::TApplication app(argc, argv);     // title "Snipcase"
//     ...
//     return app.exec();

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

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

} // namespace snipcase
