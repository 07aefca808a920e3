#include "platform/Application.h"

#include "platform/Desktop.h"
#include "platform/TrayPictures.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <utility>

namespace snipcase {

namespace {

TErrorReporter& Reporter() {
    static TErrorReporter reporter;
    return reporter;
}

void ShowErrorBox(const QString& message) {
    QMessageBox::critical(QApplication::activeWindow(), QString::fromUtf8(ApplicationTitle),
                          message);
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QString::fromUtf8(ApplicationTitle));
    // No display name: Qt would append " — <display name>" to every window's title on X11,
    // and each window's title is to be exactly its caption.
    setQuitOnLastWindowClosed(false);
}

bool PrepareApplication(QApplication& app) {
    // Every text of the program is Japanese, so Qt's own texts are too, not the locale's.
    auto* translator = new QTranslator(&app);
    const bool translated = translator->load(QStringLiteral("qtbase_ja"),
                                             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (translated)
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    // The desktop's default face may be a fixed-pitch one (a system with only the Japanese
    // fonts falls back to the fixed Gothic), which message boxes and dialogs would inherit.
    QApplication::setFont(ProportionalGothicFont());
    QApplication::setWindowIcon(MainIcon());
    return translated;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportApplicationError(std::current_exception());
        return false;
    }
}

void ReportApplicationError(const QString& message) {
    // A copy: the reporter may replace itself while it runs.
    const TErrorReporter reporter = Reporter();
    if (reporter)
        reporter(message);
    else
        ShowErrorBox(message);
}

void ReportApplicationError(const std::exception_ptr& error) {
    QString message = QStringLiteral("Unknown error");
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    ReportApplicationError(message);
}

bool CatchAtSlot(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (...) {
        ReportApplicationError(std::current_exception());
        return false;
    }
}

TErrorReporter SetErrorReporter(TErrorReporter reporter) {
    return std::exchange(Reporter(), std::move(reporter));
}

} // namespace snipcase
