// The window tests share one application object on Qt's offscreen platform.

#include "platform/Application.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The windows must never reach a real display, whatever the caller's environment holds.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtimeDir;
    QFile::setPermissions(runtimeDir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    // Dressed as the program dresses itself, so the windows are seen as the user sees them.
    (void)snipcase::PrepareApplication(app);
    // An error report during a test fails it instead of opening a box nobody can close.
    snipcase::SetErrorReporter(
        [](const QString& message) { ADD_FAILURE() << "error report: " << message.toStdString(); });
    return RUN_ALL_TESTS();
}
