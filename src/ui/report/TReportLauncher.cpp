#include "ui/report/TReportLauncher.h"

#include "ui/report/IReportHost.h"
#include "ui/widgets/TrayBusy.h"

#include <QEvent>
#include <QEventLoop>

namespace snipcase {

namespace {

// Ends the local event loop once the window is closed (hidden by the program, not merely
// iconified, which also sends a hide event) or destroyed.
class TCloseWatcher final : public QObject {
public:
    TCloseWatcher(QWidget& window, QEventLoop& loop) : window_(window), loop_(loop) {
        window.installEventFilter(this);
        connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Hide && !window_.isVisible())
            loop_.quit();
        return false;
    }

private:
    QWidget& window_;
    QEventLoop& loop_;
};

} // namespace

TReportLauncher::TReportLauncher(IReportHost& host) : host_(host) {}

TReportLauncher::~TReportLauncher() {
    CloseWindow();
}

void TReportLauncher::Open(const Category& category) {
    if (opening_ || WindowExists())
        return;
    opening_ = true;
    struct TOpeningEnd {
        bool& opening;
        ~TOpeningEnd() { opening = false; }
    } end{opening_};

    host_.SetReportCategory(category);
    TTrayBusy busy(host_);
    std::unique_ptr<QWidget> window = Factory ? Factory(host_) : nullptr;
    if (!window)
        return;
    window_ = window.get();
    {
        QEventLoop loop;
        TCloseWatcher watcher(*window, loop);
        window->show();
        // A window that closed itself while it was being shown has nothing left to wait for.
        if (window_ != nullptr && window_->isVisible())
            loop.exec();
    }
    // A window that deleted itself on closing is gone already.
    if (window_ == nullptr)
        (void)window.release();
    window.reset();
}

void TReportLauncher::CatalogueChanged() {
    if (auto* window = dynamic_cast<IReportWindow*>(window_.data()))
        window->CatalogueChanged();
}

void TReportLauncher::CloseWindow() {
    if (window_ != nullptr)
        window_->close();
}

} // namespace snipcase
