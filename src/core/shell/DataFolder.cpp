#include "core/shell/DataFolder.h"

#include "core/store/Catalogue.h"

#include <cerrno>
#include <sys/stat.h>

namespace snipcase {

namespace {

// "メモ" in CP932.
constexpr std::string_view FirstCategory = "\x83\x81\x83\x82";

// mkdir of one folder: 0 made, EEXIST when something is there already, else errno.
int MakeOne(const std::string& folder) {
    return ::mkdir(folder.c_str(), 0700) == 0 ? 0 : errno;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

bool MakeFolders(const std::string& folder) {
    const std::string target = WithoutTrailingSlashes(folder);
    if (target.empty() || IsDirectory(target))
        return !target.empty();
    // Each folder from the top down; one made meanwhile by another process is fine.
    for (std::size_t slash = target.find('/', 1); slash != std::string::npos;
         slash = target.find('/', slash + 1)) {
        const std::string above = target.substr(0, slash);
        if (!IsDirectory(above))
            (void)MakeOne(above);
    }
    (void)MakeOne(target);
    return IsDirectory(target);
}

TFolderMade MakeDataFolder(const std::string& logDir, bool withFirstCategory) {
    const std::string target = WithoutTrailingSlashes(logDir);
    if (IsDirectory(target))
        return TFolderMade::Existed;
    const std::size_t slash = target.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(target.substr(0, slash)))
        return TFolderMade::Failed;
    const int error = MakeOne(target);
    if (error == EEXIST)
        return IsDirectory(target) ? TFolderMade::Existed : TFolderMade::Failed;
    if (error != 0)
        return TFolderMade::Failed;
    if (withFirstCategory)
        (void)CreateCategory(target, FirstCategory);
    return TFolderMade::Created;
}

} // namespace snipcase
