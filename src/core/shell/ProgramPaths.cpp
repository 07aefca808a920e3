#include "core/shell/ProgramPaths.h"

namespace snipcase {

namespace {

std::size_t NameStart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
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

TProgramPaths DeriveProgramPaths(std::string_view programFile) {
    TProgramPaths paths;
    paths.ProgramFile = std::string(programFile);
    const std::size_t nameStart = NameStart(programFile);
    // A bare name (never produced by /proc/self/exe) lives in the current directory.
    paths.ProgramDir =
        nameStart == 0 ? std::string("./") : std::string(programFile.substr(0, nameStart));
    paths.ProgramName = std::string(programFile.substr(nameStart));
    paths.LogDir = paths.ProgramDir + "Logs/";
    paths.SettingsFile = ChangeFileExtension(programFile, ".ini");
    paths.HelpFile = ChangeFileExtension(programFile, ".hlp");
    return paths;
}

} // namespace snipcase
