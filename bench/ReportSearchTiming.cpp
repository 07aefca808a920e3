// Times a search and a narrowing in the memo list window, as the user sees them: from the OK
// of the search dialog (answered on the scripted dialogs) to the grid's first paint after the scan
// (which runs on the window's worker) has ended.
//   snipcase-report-search-timing LOGDIR CATEGORY KEYWORD PRECISION NARROW_KEYWORD
// KEYWORD and NARROW_KEYWORD are UTF-8. Prints "search_ms=... hits=..." and
// "narrow_ms=... hits=..." on two lines. Runs under Qt's offscreen platform unless another
// one is asked for.

#include "report/BenchReportHost.h"

#include "core/text/Cp932.h"
#include "platform/fake/ScriptedDialogs.h"
#include "ui/report/TReportForm.h"
#include "ui/search/TGrepDataForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

using namespace snipcase;

// Notes the first paint of the grid after it is armed.
class TPaintWatch final : public QObject {
public:
    bool armed = false;
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (armed && event->type() == QEvent::Paint) {
            armed = false;
            painted = true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Runs action with keyword at precision; the milliseconds from OK to the grid's next paint.
double TimeSearch(TReportForm& form, TScriptedDialogs& dialogs, TPaintWatch& watch,
                  ReportAction action, const QString& keyword, int precision) {
    QElapsedTimer timer;
    dialogs.AnswerDialog<TGrepDataForm>([&](TGrepDataForm& dialog) {
        dialog.KeywordCombo->setEditText(keyword);
        dialog.TrackBar1->setValue(precision);
        dialog.OKBtn->click();
        watch.painted = false;
        timer.start(); // the dialog has taken OK; the search runs next
    });
    // The grid paints while the scan runs; the paint that counts is the first one after it.
    const QMetaObject::Connection ended =
        QObject::connect(&form, &TReportForm::ScanEnded, [&watch] { watch.armed = true; });
    form.UpdateActions();
    form.Action(action)->trigger();
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(ended);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s LOGDIR CATEGORY KEYWORD PRECISION NARROW_KEYWORD\n",
                     argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settingsDir;
    snipcase::bench::BenchReportHost host(
        argv[1], std::filesystem::path(settingsDir.path().toStdString()) / "bench.ini");
    const std::string category = Utf8ToCp932(argv[2]);
    for (const Category& entry : host.Categories())
        if (entry.Name == category)
            host.SetReportCategory(entry);
    if (host.ReportFilePath().empty()) {
        std::fprintf(stderr, "no category %s in %s\n", argv[2], argv[1]);
        return 1;
    }
    TReportForm form(host);
    form.show();
    while (form.List().File().empty() || form.ScanRunning())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    if (form.List().ListEmpty()) {
        std::fprintf(stderr, "the category holds no memo\n");
        return 1;
    }
    TPaintWatch watch;
    form.ReportGrid->viewport()->installEventFilter(&watch);
    const int precision = std::atoi(argv[4]);
    const double search = TimeSearch(form, host.Dialogs(), watch, ReportAction::Grep,
                                     QString::fromUtf8(argv[3]), precision);
    std::printf("search_ms=%.1f hits=%d\n", search, form.List().LastRow());
    if (form.List().CurrentLevel() != 1)
        return 1; // nothing to narrow
    const double narrow = TimeSearch(form, host.Dialogs(), watch, ReportAction::Grep2,
                                     QString::fromUtf8(argv[5]), precision);
    std::printf("narrow_ms=%.1f hits=%d\n", narrow, form.List().LastRow());
    return 0;
}
