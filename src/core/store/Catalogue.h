#pragma once

// The catalogue of categories: every regular file (after links) of the data directory whose
// extension is ".log" in any letter case. Names are CP932 in memory and UTF-8 on disk; a file
// name that is not UTF-8 (a folder brought from Windows) is read as CP932.
// Each category remembers the directory entry that the listing found, so every operation
// works on the real file whatever the case of its extension. Two files may show the same
// name (a UTF-8 and a Shift_JIS spelling of it): whatever the program selects, it selects by
// the file.

#include "core/Outcome.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase {

struct Category {
    std::string Name;           // CP932: the file name less its last 4 bytes (".log")
    std::filesystem::path File; // the directory entry as listed
    // The sync tools' conflict copies of this category (ConflictCopies.h), in listing order:
    // they are not listed as categories of their own.
    std::vector<std::filesystem::path> ConflictCopies = {};
};

using CategoryList = std::vector<Category>;

// Lists logDir. A missing or unreadable directory gives an empty list without a message.
// Sorted by the upper-cased CP932 name, ties by the name's bytes, then by the file name's.
// A file named as a sync tool's conflict copy of a listed category is not listed itself but
// kept in that category's ConflictCopies (the first of the name, when several files share it);
// one whose category is not listed is a category like any other.
CategoryList RescanCategories(const std::filesystem::path& logDir);

// The index of the first category named exactly name (case-sensitive), or -1.
int FindCategory(const CategoryList& list, std::string_view name);

// NotCp932: a typed name holding a character that CP932 cannot hold.
enum class NameCheck { Ok, Blank, InUse, Forbidden, NotCp932 };

// The checks of a new name, in order: blank after trimming blanks and control characters;
// equal to a listed name after CP932 upper-casing (the name compared untrimmed); holding one
// of \ / : * ? " < > | . (lead-byte aware: a trail byte 0x5C or 0x7C does not count) or a
// control byte (Forbidden, with the same message).
NameCheck CheckCategoryName(std::string_view name, const CategoryList& list);

struct TypedCategoryName {
    NameCheck Check = NameCheck::Ok;
    std::string Name; // CP932; exact when Check is Ok
};

// The checks of a name typed as UTF-8 (a widget's text, a command-line argument): first a
// character CP932 cannot hold (it would turn into a "?" and be refused as a forbidden
// character, or match another category's name), then the checks of CheckCategoryName.
TypedCategoryName CheckTypedCategoryName(std::string_view typedUtf8, const CategoryList& list);

// True when name holds one of the ten forbidden characters outside a double-byte character, or
// a control byte (0x00-0x1F, 0x7F) anywhere: a TAB or a line break in a name would break every
// list of names, and no CP932 character has such a byte inside it.
bool ContainsForbiddenCharacter(std::string_view name);

// A category name as it is shown (menus, lists, snipcase-cli categories): UTF-8, with each
// control byte that a file made elsewhere may carry in its name shown as U+FFFD, so that every
// name stays one line. The category is still opened by its listed file.
std::string CategoryDisplayName(std::string_view name);

// "\/:*?"<>|.の文字は分類名に使用出来ません"
std::string ForbiddenCharacterMessage();

// "分類名にShift_JISで表せない文字が含まれています"
std::string NotCp932Message();

// The message for a refused name when creating a category (the input box is shown again),
// or empty for NameCheck::Ok.
std::string NewNameMessage(NameCheck check);

// The message for a refused name when renaming a category (the command ends), or empty.
std::string RenameNameMessage(NameCheck check);

// The failure messages of the three catalogue changes. A failed change's Message is one of
// them, then on a second line the system's reason for the call that failed (SystemReason).
inline constexpr std::string_view CreateCategoryFailedMessage = "新規の分類作成に失敗しました";
inline constexpr std::string_view DeleteCategoryFailedMessage = "分類の削除に失敗しました";
inline constexpr std::string_view RenameCategoryFailedMessage = "分類の名称変更に失敗しました";

struct [[nodiscard]] CategoryResult final : Outcome {
    std::filesystem::path File; // the category file after the operation
    int Errno = 0;              // the errno of the call that failed; 0 on success
};

// Creates logDir/<name>.Log empty. The name should have passed CheckCategoryName. Fails with
// "新規の分類作成に失敗しました" (also when the file exists: it is never truncated, EEXIST).
CategoryResult CreateCategory(const std::filesystem::path& logDir, std::string_view name);

// The conflict copies of the category's file as the data folder holds them now (its
// ConflictCopies may be older, or unset when the category came from a chooser).
std::vector<std::filesystem::path> CurrentConflictCopies(const Category& category);

// The refusal of a delete or rename while the category has conflict copies, naming each:
// their memos would be left behind under a name that no longer leads anywhere.
std::string ConflictCopiesFirstMessage(std::string_view name,
                                       const std::vector<std::filesystem::path>& copies);

// Deletes the category's file; fails with "分類の削除に失敗しました" when it is gone, cannot
// be removed or is locked by a reader or writer (EWOULDBLOCK). Refused with
// ConflictCopiesFirstMessage (Errno 0) while the category has conflict copies (looked up anew).
CategoryResult DeleteCategory(const Category& category);

// Renames the category's file to <newName>.log in the same directory, never replacing an
// existing file; fails with "分類の名称変更に失敗しました". newName should have passed
// CheckCategoryName. Refused like a delete while the category has conflict copies.
CategoryResult RenameCategory(const Category& category, std::string_view newName);

// Renames from to to without ever replacing an existing file (renameat2 RENAME_NOREPLACE, or
// a hard link and an unlink where the file system lacks it). 0 when renamed, else the errno
// of the call that failed (EEXIST when to exists).
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace snipcase
