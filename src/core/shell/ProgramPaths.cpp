#include "core/shell/ProgramPaths.h"

#include "core/io/SystemReason.h"
#include "core/shell/KdePermission.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace snipcase {

namespace {

constexpr std::string_view HelpDocumentName = "snipcase-help.html";

std::size_t NameStart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

// HOME, else the password database: a session started without HOME still finds its folder.
std::optional<std::string> HomeFolder() {
    if (auto home = Variable("HOME"); home && !home->empty())
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir != nullptr && found->pw_dir[0] != '\0')
        return std::string(found->pw_dir);
    return std::nullopt;
}

// The path with its links resolved, or unchanged when it does not exist.
std::string Resolved(const std::string& path) {
    if (path.empty())
        return path;
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : path;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string ChangeFileExtension(std::string_view path, std::string_view newExtension) {
    const std::size_t nameStart = NameStart(path);
    const std::size_t dot = path.rfind('.');
    std::string result(path);
    if (dot != std::string_view::npos && dot >= nameStart)
        result.resize(dot);
    result += newExtension;
    return result;
}

std::string XdgBaseDir(const std::optional<std::string>& value, std::string_view home,
                       std::string_view fallback) {
    if (value && !value->empty() && value->front() == '/')
        return WithSlash(*value);
    return WithSlash(std::string(home)) + std::string(fallback) + "/";
}

TProgramPaths DeriveProgramPaths(std::string_view programFile, const TPathContext& context) {
    TProgramPaths paths;
    paths.ProgramFile = std::string(programFile);
    const std::size_t nameStart = NameStart(programFile);
    // A bare name (never produced by /proc/self/exe) lives in the current directory.
    paths.ProgramDir =
        nameStart == 0 ? std::string("./") : std::string(programFile.substr(0, nameStart));
    paths.ProgramName = std::string(programFile.substr(nameStart));

    const std::string binDir = WithoutTrailingSlashes(context.Install.BinDir);
    const bool installedPlace = !binDir.empty() && paths.ProgramDir == WithSlash(binDir);
    paths.Layout =
        installedPlace && !context.LogsBesideProgram ? TLayout::Installed : TLayout::Portable;
    const std::string home = context.Home.value_or("/");
    const std::string configHome = XdgBaseDir(context.XdgConfigHome, home, ".config");
    if (paths.Layout == TLayout::Installed) {
        paths.LogDir = XdgBaseDir(context.XdgDataHome, home, ".local/share") + "snipcase/Logs/";
        paths.SettingsDir = configHome + "snipcase/";
        paths.SettingsFile = paths.SettingsDir + "snipcase.ini";
        paths.HelpFile = WithSlash(context.Install.DataDir) + std::string(HelpDocumentName);
    } else {
        paths.LogDir = paths.ProgramDir + "Logs/";
        paths.SettingsDir = paths.ProgramDir;
        paths.SettingsFile = ChangeFileExtension(programFile, ".ini");
        paths.HelpFile = paths.ProgramDir + std::string(HelpDocumentName);
    }
    if (!context.DataDirOverride.empty()) {
        paths.LogDir = WithSlash(context.DataDirOverride);
        paths.LogDirNamed = true;
    }
    paths.AutostartFile = configHome + "autostart/snipcase.desktop";
    paths.PortalStateFile =
        XdgBaseDir(context.XdgStateHome, home, ".local/state") + "snipcase/portal-shortcut";
    paths.KdePermissionFile = XdgBaseDir(context.XdgDataHome, home, ".local/share") +
                              "applications/" + KdePermissionFileName(programFile);
    return paths;
}

std::string RunningProgramFile() {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return {};
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

TPathContext CurrentPathContext(std::string_view programFile, std::string_view dataDirOverride) {
    TPathContext context;
    context.Install = CompiledInstallLocation();
    context.Install.BinDir = Resolved(context.Install.BinDir);
    context.Home = HomeFolder();
    context.XdgDataHome = Variable("XDG_DATA_HOME");
    context.XdgConfigHome = Variable("XDG_CONFIG_HOME");
    context.XdgStateHome = Variable("XDG_STATE_HOME");
    const std::size_t nameStart = NameStart(programFile);
    context.LogsBesideProgram =
        nameStart > 0 && IsDirectory(std::string(programFile.substr(0, nameStart)) + "Logs");
    if (!dataDirOverride.empty()) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(dataDirOverride, error);
        context.DataDirOverride = error ? std::string(dataDirOverride) : absolute.string();
    }
    return context;
}

TProgramPaths RunningProgramPaths(std::string_view dataDirOverride) {
    const std::string programFile = RunningProgramFile();
    return DeriveProgramPaths(programFile, CurrentPathContext(programFile, dataDirOverride));
}

std::string NamedDataFolderProblem(const TProgramPaths& paths) {
    if (!paths.LogDirNamed)
        return {};
    struct stat info {};
    const int error =
        ::stat(paths.LogDir.c_str(), &info) == 0 ? (S_ISDIR(info.st_mode) ? 0 : ENOTDIR) : errno;
    if (error == 0)
        return {};
    const std::string folder = "データフォルダ「" + paths.LogDir + "」";
    if (error == ENOENT)
        return folder + "が見つかりません";
    return WithSystemReason(folder + "を開けません", error);
}

} // namespace snipcase
