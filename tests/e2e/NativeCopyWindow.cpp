// A native Wayland window for the KWin tests (run with QT_QPA_PLATFORM=wayland): it shows a
// window titled TITLE and, at the first key pressed in it, puts the given formats on the
// clipboard together, as a browser does with the copied text and the page address.
//
//   native_copy_window TITLE [MIME VALUE]...
//
// VALUE is UTF-8 text; text/x-moz-url-priv goes out as UTF-16LE, as Firefox sends it.
// Prints "active" each time the window gets the keyboard focus, "copied" after the copy (only
// when formats were given), and ends when stdin closes.

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

void Say(const char* line) {
    std::fprintf(stdout, "%s\n", line);
    std::fflush(stdout);
}

class TNativeCopyWindow final : public QWidget {
public:
    explicit TNativeCopyWindow(std::vector<std::pair<QString, QByteArray>> formats)
        : formats_(std::move(formats)) {}

protected:
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        Say("active");
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Qt offers the selection with the serial of this key, which the compositor checks.
        if (!formats_.empty() && !copied_) {
            auto* data = new QMimeData;
            for (const auto& [mime, bytes] : formats_)
                data->setData(mime, bytes);
            QGuiApplication::clipboard()->setMimeData(data);
            copied_ = true;
            Say("copied");
        }
        event->accept();
    }

private:
    std::vector<std::pair<QString, QByteArray>> formats_;
    bool copied_ = false;
};

QByteArray Encoded(const QString& mime, const char* value) {
    const QString text = QString::fromUtf8(value);
    if (mime == QLatin1String("text/x-moz-url-priv"))
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return text.toUtf8();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: native_copy_window TITLE [MIME VALUE]...\n");
        return 2;
    }
    QApplication app(argc, argv);
    std::vector<std::pair<QString, QByteArray>> formats;
    for (int i = 2; i + 1 < argc; i += 2) {
        const QString mime = QString::fromUtf8(argv[i]);
        formats.emplace_back(mime, Encoded(mime, argv[i + 1]));
    }
    TNativeCopyWindow window(std::move(formats));
    window.setWindowTitle(QString::fromUtf8(argv[1]));
    window.setFocusPolicy(Qt::StrongFocus);
    window.resize(320, 200);
    window.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return app.exec();
}
