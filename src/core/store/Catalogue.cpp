#include "core/store/Catalogue.h"

#include "core/io/SysFile.h"
#include "core/io/SystemReason.h"
#include "core/store/ConflictCopies.h"
#include "core/store/LockedFile.h"
#include "core/text/Cp932.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace snipcase {
namespace {

constexpr std::string_view ForbiddenCharacters = "\\/:*?\"<>|.";

bool IsControlByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool HasLogExtension(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    return UpperCp932(fileName.substr(dot)) == ".LOG";
}

// Regular files only, after following links; a dangling link or a directory is not listed.
bool IsRegularFile(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    return entry.is_regular_file(error) && !error;
}

std::filesystem::path OnDisk(const std::filesystem::path& dir, std::string_view name,
                             std::string_view extension) {
    return dir / (Cp932ToUtf8(name) + std::string(extension));
}

// The fixed text, and the reason of the call that failed on a second line.
CategoryResult Failure(std::string_view text, int errorNumber) {
    CategoryResult result;
    result.Message = WithSystemReason(text, errorNumber);
    result.Errno = errorNumber;
    return result;
}

// Moves every conflict copy of a listed category into that category's ConflictCopies. A copy of
// a copy (both machines in conflict twice) goes to the category at the root of the chain.
CategoryList FoldConflictCopies(CategoryList list) {
    const auto baseOf = [&](std::size_t i) -> int {
        const std::optional<ConflictName> conflict = ParseConflictName(list[i].Name);
        if (!conflict)
            return -1;
        const auto found = std::find_if(
            list.begin(), list.end(), [&](const Category& c) { return c.Name == conflict->Base; });
        return found == list.end() ? -1 : static_cast<int>(found - list.begin());
    };
    std::vector<int> base(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        base[i] = baseOf(i);
    std::vector<bool> folded(list.size(), false);
    for (std::size_t i = 0; i < list.size(); ++i) {
        int root = base[i];
        // A base name is always shorter than the copy's: the chain ends.
        while (root >= 0 && base[static_cast<std::size_t>(root)] >= 0)
            root = base[static_cast<std::size_t>(root)];
        if (root < 0)
            continue;
        list[static_cast<std::size_t>(root)].ConflictCopies.push_back(list[i].File);
        folded[i] = true;
    }
    CategoryList kept;
    kept.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!folded[i])
            kept.push_back(std::move(list[i]));
    }
    return kept;
}

} // namespace

CategoryList RescanCategories(const std::filesystem::path& logDir) {
    CategoryList list;
    std::error_code error;
    std::filesystem::directory_iterator it(logDir, error);
    if (error)
        return list;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        const std::string fileName = it->path().filename().string();
        if (fileName.size() < 4 || !HasLogExtension(fileName) || !IsRegularFile(*it))
            continue;
        // ".log" is ASCII and '.' is never a trail byte: dropping 4 bytes keeps the name whole.
        list.push_back(
            Category{FileNameToCp932(std::string_view(fileName).substr(0, fileName.size() - 4)),
                     it->path()});
    }
    std::sort(list.begin(), list.end(), [](const Category& a, const Category& b) {
        const std::string upperA = UpperCp932(a.Name);
        const std::string upperB = UpperCp932(b.Name);
        if (upperA != upperB)
            return upperA < upperB;
        if (a.Name != b.Name)
            return a.Name < b.Name;
        // Two files showing one name: a fixed order, so that the first match is always the same.
        return a.File.filename().string() < b.File.filename().string();
    });
    return FoldConflictCopies(std::move(list));
}

int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (sys::Renameat2(from.c_str(), to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (sys::Link(from.c_str(), to.c_str()) != 0)
        return errno;
    if (sys::Unlink(from.c_str()) != 0) {
        const int error = errno;
        // Best effort: failing too, it leaves the file under both names, and nothing is lost.
        (void)sys::Unlink(to.c_str());
        return error;
    }
    return 0;
}

int FindCategory(const CategoryList& list, std::string_view name) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].Name == name)
            return static_cast<int>(i);
    }
    return -1;
}

bool ContainsForbiddenCharacter(std::string_view name) {
    if (std::any_of(name.begin(), name.end(), IsControlByte))
        return true;
    for (std::size_t i = 0; i < name.size(); i += CharLength(name, i)) {
        if (CharLength(name, i) == 1 && ForbiddenCharacters.find(name[i]) != std::string_view::npos)
            return true;
    }
    return false;
}

std::string CategoryDisplayName(std::string_view name) {
    const std::string utf8 = Cp932ToUtf8(name);
    std::string shown;
    shown.reserve(utf8.size());
    for (const char c : utf8) {
        if (IsControlByte(c))
            shown += "\xEF\xBF\xBD";
        else
            shown += c;
    }
    return shown;
}

NameCheck CheckCategoryName(std::string_view name, const CategoryList& list) {
    if (TrimBytes(name).empty())
        return NameCheck::Blank;
    const std::string upper = UpperCp932(name);
    for (const Category& category : list) {
        if (UpperCp932(category.Name) == upper)
            return NameCheck::InUse;
    }
    if (ContainsForbiddenCharacter(name))
        return NameCheck::Forbidden;
    return NameCheck::Ok;
}

TypedCategoryName CheckTypedCategoryName(std::string_view typedUtf8, const CategoryList& list) {
    std::optional<std::string> exact = Utf8ToCp932Exact(typedUtf8);
    // A lost character leaves a "?" behind, so such a name is never blank.
    if (!exact)
        return {NameCheck::NotCp932, Utf8ToCp932(typedUtf8)};
    const NameCheck check = CheckCategoryName(*exact, list);
    return {check, std::move(*exact)};
}

std::string NotCp932Message() {
    return "分類名にShift_JISで表せない文字が含まれています";
}

std::string ForbiddenCharacterMessage() {
    return std::string(ForbiddenCharacters) + "の文字は分類名に使用出来ません";
}

std::string NewNameMessage(NameCheck check) {
    switch (check) {
    case NameCheck::Blank:
        return "分類名を指定してください";
    case NameCheck::InUse:
        return "その分類名は既に使用されています";
    case NameCheck::Forbidden:
        return ForbiddenCharacterMessage();
    case NameCheck::NotCp932:
        return NotCp932Message();
    case NameCheck::Ok:
        break;
    }
    return {};
}

std::string RenameNameMessage(NameCheck check) {
    switch (check) {
    case NameCheck::Blank:
        return "分類名が指定されなかったので処理を中止しました";
    case NameCheck::InUse:
        return "その分類名は既に使用されているため処理を中止しました";
    case NameCheck::Forbidden:
        return ForbiddenCharacterMessage();
    case NameCheck::NotCp932:
        return NotCp932Message();
    case NameCheck::Ok:
        break;
    }
    return {};
}

CategoryResult CreateCategory(const std::filesystem::path& logDir, std::string_view name) {
    const std::filesystem::path file = OnDisk(logDir, name, ".Log");
    // O_EXCL: a category file that exists already (made meanwhile by another Snipcase process
    // or a script) is never truncated.
    const int fd = sys::Open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return Failure(CreateCategoryFailedMessage, errno);
    (void)sys::Close(fd); // nothing was written through it
    return CategoryResult{{true, {}}, file};
}

std::vector<std::filesystem::path> CurrentConflictCopies(const Category& category) {
    for (Category& listed : RescanCategories(category.File.parent_path())) {
        if (listed.File == category.File)
            return std::move(listed.ConflictCopies);
    }
    return {};
}

std::string ConflictCopiesFirstMessage(std::string_view name,
                                       const std::vector<std::filesystem::path>& copies) {
    std::string message = "分類「" + CategoryDisplayName(name) +
                          "」には同期ツールの競合コピーがあります。先に統合してください:";
    for (const std::filesystem::path& copy : copies)
        message += "\n" + copy.filename().string();
    return message;
}

namespace {

// A delete or rename would leave the copies' memos behind under a name that leads nowhere.
std::optional<CategoryResult> RefuseWhileConflicted(const Category& category) {
    const std::vector<std::filesystem::path> copies = CurrentConflictCopies(category);
    if (copies.empty())
        return std::nullopt;
    return Failure(ConflictCopiesFirstMessage(category.Name, copies), 0);
}

} // namespace

CategoryResult DeleteCategory(const Category& category) {
    if (std::optional<CategoryResult> refused = RefuseWhileConflicted(category))
        return *refused;
    // A file that a reader or writer holds cannot be deleted, as the share rules promise.
    int error = 0;
    std::optional<LockedFile> held = LockedFile::Open(category.File, OpenMode::Change, &error);
    if (!held)
        return Failure(DeleteCategoryFailedMessage, error);
    if (sys::Unlink(category.File.c_str()) != 0)
        return Failure(DeleteCategoryFailedMessage, errno);
    return CategoryResult{{true, {}}, category.File};
}

CategoryResult RenameCategory(const Category& category, std::string_view newName) {
    if (std::optional<CategoryResult> refused = RefuseWhileConflicted(category))
        return *refused;
    const std::filesystem::path target = OnDisk(category.File.parent_path(), newName, ".log");
    int error = 0;
    std::optional<LockedFile> held = LockedFile::Open(category.File, OpenMode::Change, &error);
    if (!held)
        return Failure(RenameCategoryFailedMessage, error);
    if (const int renameError = RenameNoReplace(category.File, target); renameError != 0)
        return Failure(RenameCategoryFailedMessage, renameError);
    return CategoryResult{{true, {}}, target};
}

} // namespace snipcase
