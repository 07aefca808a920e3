// Times the memo list window on a real category file, offscreen, in one process:
//   snipcase-bench-report LOG_DIR FILE_NAME SETTINGS_FILE [--scroll]
// The window is built over a small host (BenchReportHost.h) that lists the category files of
// LOG_DIR, and opened on FILE_NAME; its settings are read from and written to SETTINGS_FILE.
// Phases, each printed as "name value" lines:
//   open    from building the window to the end of the first grid paint that shows row 1 of
//           the loaded list (scan, index, newest-first order, first memo shown);
//   sort    a press on the subject header (column 3) to the end of the grid's next paint;
//   scroll  (with --scroll) the grid scrolled from the top to the bottom, one page at a time, each
//   page
//           painted; the read calls and bytes of the process over the phase are printed from
//           /proc/self/io, and "scroll-begin"/"scroll-end" go to stderr so that a tracer can
//           tell the phase apart;
//   memory  the peak resident set (VmHWM) after the open and at the end, and the bytes the
//           record index holds per record: header texts (date and time among them) and the
//           rest (entry, unused block and chunk ends); a level-0 entry adds one index.
// Run it with QT_QPA_PLATFORM=offscreen; scripts/bench.sh --report does.

#include "BenchReportHost.h"

#include "core/report/MemoList.h"
#include "core/store/ReportList.h"
#include "platform/Desktop.h"
#include "ui/report/TReportForm.h"
#include "ui/report/TReportModel.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

using snipcase::TReportForm;

// Counts the grid's paints; ShownLoaded is set by the first paint after a load has filled
// the grid.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(TReportForm& form) : form_(form) {}
    int Paints = 0;
    bool ShownLoaded = false;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++Paints;
            if (!form_.List().ListEmpty() && form_.ReportGrid->rowAt(0) == 0)
                ShownLoaded = true;
        }
        return false;
    }

private:
    TReportForm& form_;
};

// Runs the event loop until done() holds (the paint in question has been processed). It
// sleeps between events as the program's own loop does: the overload of processEvents with a
// time limit ignores WaitForMoreEvents and would spin, taking a core from the scan's threads.
// A timer wakes it now and then to look at done().
template <typename Done> void RunUntil(Done done) {
    QTimer wake;
    wake.start(20);
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

std::map<std::string, long long> ProcFields(const char* path) {
    std::map<std::string, long long> fields;
    std::ifstream in(path);
    std::string key;
    long long value = 0;
    while (in >> key >> value) {
        if (!key.empty() && key.back() == ':')
            key.pop_back();
        fields[key] = value;
        in.ignore(1 << 10, '\n');
    }
    return fields;
}

long long PeakRssKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atoll(line.c_str() + 6);
    return -1;
}

double Ms(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const bool scroll = argc == 5 && std::string(argv[4]) == "--scroll";
    if (argc != 4 && !scroll) {
        std::fprintf(stderr, "usage: %s LOG_DIR FILE_NAME SETTINGS_FILE [--scroll]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    snipcase::InstallFontSubstitutes();
    snipcase::bench::BenchReportHost host(argv[1], argv[3]);
    if (!host.Select(argv[2])) {
        std::fprintf(stderr, "no category file %s in %s\n", argv[2], argv[1]);
        return 1;
    }

    // Open.
    QElapsedTimer timer;
    timer.start();
    auto form = std::make_unique<TReportForm>(host);
    PaintWatch watch(*form);
    form->ReportGrid->viewport()->installEventFilter(&watch);
    form->show();
    RunUntil([&] { return watch.ShownLoaded; });
    const double openMs = Ms(timer);
    const long long rows = form->List().LastRow();
    std::printf("rows %lld\nopen_ms %.1f\npeak_rss_open_kb %lld\n", rows, openMs, PeakRssKb());
    if (form->CurrentRow() != 1 || rows == 0 || !host.Dialogs().Calls.empty()) {
        std::fprintf(stderr,
                     "the window did not show the category (current row %d, %lld "
                     "rows, %zu boxes)\n",
                     form->CurrentRow(), rows, host.Dialogs().Calls.size());
        return 1;
    }

    const snipcase::TReportList& records = form->List().Records();
    std::size_t texts = 0;
    for (const snipcase::ReportRecordView r : records)
        texts += r.Date.size() + r.Time.size() + r.Subject.size() + r.Window.size() + r.URL.size();
    const double n = static_cast<double>(records.size());
    std::printf("index_text_bytes_per_record %.1f\nindex_other_bytes_per_record %.1f\n"
                "level_entry_bytes %zu\n",
                static_cast<double>(texts) / n,
                static_cast<double>(records.MemoryBytes() - texts) / n,
                sizeof(snipcase::TLevelList::value_type));

    // Sort by subject.
    int paints = watch.Paints;
    timer.restart();
    form->HeaderMouseDown(snipcase::SubjectColumn);
    RunUntil([&] { return watch.Paints > paints; });
    const double sortMs = Ms(timer);
    std::printf("sort_subject_ms %.1f\n", sortMs);
    if (form->List().SortColumn() != snipcase::SubjectColumn) {
        std::fprintf(stderr, "the subject header did not sort\n");
        return 1;
    }

    if (!scroll) {
        std::printf("peak_rss_end_kb %lld\n", PeakRssKb());
        return 0;
    }

    // Scroll from top to bottom, painting every page.
    QScrollBar* bar = form->ReportGrid->verticalScrollBar();
    const int page = std::max(1, bar->pageStep());
    std::fflush(stdout);
    std::fputs("scroll-begin\n", stderr);
    const auto ioBefore = ProcFields("/proc/self/io");
    timer.restart();
    int pages = 0;
    for (int value = bar->minimum();; value += page) {
        bar->setValue(std::min(value, bar->maximum()));
        form->ReportGrid->viewport()->repaint();
        ++pages;
        if (value >= bar->maximum())
            break;
    }
    QApplication::processEvents();
    const double scrollMs = Ms(timer);
    const auto ioAfter = ProcFields("/proc/self/io");
    std::fputs("scroll-end\n", stderr);
    const bool atBottom = form->ReportGrid->rowAt(form->ReportGrid->viewport()->height() - 1) ==
                              form->Model().rowCount() - 1 ||
                          form->ReportGrid->rowAt(form->ReportGrid->viewport()->height() - 1) < 0;
    std::printf("scroll_pages %d\nscroll_ms %.1f\nscroll_read_calls %lld\nscroll_read_bytes "
                "%lld\nscroll_at_bottom %d\n",
                pages, scrollMs, ioAfter.at("syscr") - ioBefore.at("syscr"),
                ioAfter.at("rchar") - ioBefore.at("rchar"), atBottom ? 1 : 0);

    std::printf("peak_rss_end_kb %lld\n", PeakRssKb());
    form.reset();
    return 0;
}
