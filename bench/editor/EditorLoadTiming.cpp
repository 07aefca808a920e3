// The memo editor filled with a huge text, offscreen, phase by phase in CPU time: the clipboard's
// UTF-8 to CP932, the editor's load and first paint, and the text read back for OK. Used to
// find where the cost of a huge clipboard text goes; scripts/bench-clipboard.sh measures the
// whole program on a desktop.
//   snipcase-editor-load-timing FILE.utf8

#include "core/text/Cp932.h"
#include "ui/editor/TEditor.h"

#include <QApplication>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Report(const char* phase, double& last) {
    const double now = CpuSeconds();
    std::printf("%-28s %7.3f s CPU   peak %7.1f MB\n", phase, now - last, PeakMegabytes());
    last = now;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.utf8\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double last = CpuSeconds();
    Report("read file", last);
    std::string cp932 = snipcase::Utf8ToCp932(utf8);
    Report("UTF-8 to CP932", last);
    snipcase::TEditor editor;
    editor.resize(600, 400);
    editor.show();
    QApplication::processEvents();
    Report("editor shown empty", last);
    editor.SetTextCp932(cp932);
    Report("SetTextCp932", last);
    editor.ScrollToTopLeft();
    editor.repaint();
    QApplication::processEvents();
    Report("first paint", last);
    const std::string back = editor.TextCp932();
    Report("TextCp932", last);
    std::printf("lines %d, %s\n", editor.LineCount(),
                back.size() >= cp932.size() ? "read back" : "SHORT");
    return 0;
}
