#include "core/shell/KdePermission.h"

#include "core/io/FileReplace.h"
#include "core/shell/Autostart.h"
#include "core/shell/DataFolder.h"
#include "core/text/NameHash.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace snipcase {

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string KdePermissionFileName(std::string_view programFile) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx",
                  static_cast<unsigned long long>(NameHash(programFile)));
    return std::string("snipcase-") + digits + ".desktop";
}

bool DesktopNamesKde(const std::optional<std::string>& currentDesktop) {
    if (!currentDesktop)
        return false;
    std::string_view rest = *currentDesktop;
    while (true) {
        const std::size_t colon = rest.find(':');
        if (rest.substr(0, colon) == "KDE")
            return true;
        if (colon == std::string_view::npos)
            return false;
        rest.remove_prefix(colon + 1);
    }
}

std::string KdePermissionEntry(std::string_view programFile) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Snipcase (window titles on KDE Plasma)\n"
           "Comment=Lets KWin tell this copy of Snipcase the title of the window in front\n"
           "Exec=" +
           DesktopExecArgument(programFile) +
           "\n"
           "NoDisplay=true\n"
           "Terminal=false\n"
           "X-KDE-Wayland-Interfaces=" +
           std::string(PlasmaWindowsGrant) + "\n" + std::string(KdePermissionMark) + "=true\n";
}

bool IsOwnKdePermission(std::string_view bytes) {
    bool inEntryGroup = false;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = Trimmed(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.starts_with('[')) {
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (inEntryGroup && equals != std::string_view::npos &&
            Trimmed(line.substr(0, equals)) == KdePermissionMark)
            return true;
    }
    return false;
}

TKdePermissionResult WriteKdePermission(const std::string& entryFile,
                                        std::string_view programFile) {
    const std::string entry = KdePermissionEntry(programFile);
    std::string present;
    if (const int error = ReadWholeFile(entryFile, present); error == 0) {
        if (!IsOwnKdePermission(present))
            return {TKdePermissionWrite::NotOurs,
                    entryFile + " is not Snipcase's: it was left as it is"};
        if (present == entry)
            return {TKdePermissionWrite::Unchanged,
                    "KDE window titles are granted by " + entryFile};
    } else if (error != ENOENT) {
        return {TKdePermissionWrite::Failed,
                "cannot read " + entryFile + ": " + std::strerror(error)};
    }
    const std::size_t slash = entryFile.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(entryFile.substr(0, slash)))
        return {TKdePermissionWrite::Failed,
                "cannot write " + entryFile + ": " + std::strerror(errno)};
    if (const int error = ReplaceWholeFile(entryFile, entry))
        return {TKdePermissionWrite::Failed,
                "cannot write " + entryFile + ": " + std::strerror(error)};
    return {TKdePermissionWrite::Written, "KDE window titles are granted by " + entryFile};
}

Outcome RemoveKdePermission(const std::string& entryFile) {
    std::string present;
    if (const int error = ReadWholeFile(entryFile, present); error == ENOENT)
        return {true, "no KDE permission entry to remove: " + entryFile};
    else if (error != 0)
        return {false, "cannot read " + entryFile + ": " + std::strerror(error)};
    if (!IsOwnKdePermission(present))
        return {false, entryFile + " is not Snipcase's: it was left as it is"};
    if (::unlink(entryFile.c_str()) != 0 && errno != ENOENT)
        return {false, "cannot remove " + entryFile + ": " + std::strerror(errno)};
    return {true, "removed " + entryFile};
}

} // namespace snipcase
