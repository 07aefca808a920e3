#include "core/shell/Autostart.h"

#include "core/io/FileReplace.h"
#include "core/shell/DataFolder.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace snipcase {

namespace {

std::string StringEscaped(std::string_view value) {
    std::string out;
    for (const char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Failure(const std::string& path, int error) {
    return "cannot write " + path + ": " + std::strerror(error);
}

} // namespace

std::string DesktopExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return StringEscaped(quoted);
}

std::string AutostartEntry(std::string_view programFile, std::string_view dataDir) {
    std::string exec = DesktopExecArgument(programFile);
    if (!dataDir.empty())
        exec += " --data-dir " + DesktopExecArgument(dataDir);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Snipcase\n"
           "Comment=Files clipboard snippets as memos under categories\n"
           "Comment[ja]=クリップボードのテキストをメモとして分類ごとに保存します\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=snipcase\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

Outcome EnableAutostart(const std::string& autostartFile, std::string_view programFile,
                        std::string_view dataDir) {
    const std::size_t slash = autostartFile.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(autostartFile.substr(0, slash)))
        return {false, Failure(autostartFile, errno)};
    if (const int error = ReplaceWholeFile(autostartFile, AutostartEntry(programFile, dataDir)))
        return {false, Failure(autostartFile, error)};
    return {true, "Snipcase starts with the session: " + autostartFile};
}

Outcome DisableAutostart(const std::string& autostartFile) {
    if (::unlink(autostartFile.c_str()) != 0 && errno != ENOENT)
        return {false, "cannot remove " + autostartFile + ": " + std::strerror(errno)};
    return {true, "Snipcase no longer starts with the session"};
}

} // namespace snipcase
