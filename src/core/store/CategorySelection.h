#pragma once

// Which category a category box selects after the set of categories changed under it (a
// category created, deleted or given a new name). Selections follow the listed file, never
// the shown name (two files may show one name) nor a row number (rows move when a category
// is added or removed before them).

#include "core/store/Catalogue.h"

#include <cstddef>
#include <filesystem>
#include <optional>

namespace snipcase {

// The row of the first category whose file is file; nothing when it is not listed or file is
// empty.
std::optional<std::size_t> FindCategoryFile(const CategoryList& categories,
                                            const std::filesystem::path& file);

struct CategoryRenaming final {
    std::filesystem::path oldFile;
    std::filesystem::path newFile;
};

// The registration window's box after a deletion or a renaming.
// categories: the rebuilt category list, in the order the box will show it.
// selectedFile: the file of the box's category before the change (empty when none).
// renaming: set after a renaming, so that a renamed selected category stays selected.
//
// The selected file is kept while it is listed; a file that is gone, or a category whose
// empty name would leave the box showing no text, falls back to the first category. The
// result is the row to select, or nothing when the list is empty.
std::optional<std::size_t>
SelectAfterCategoryChange(const CategoryList& categories, const std::filesystem::path& selectedFile,
                          const std::optional<CategoryRenaming>& renaming = std::nullopt);

// The registration window's box after the catalogue was rescanned because the data folder
// changed under the program (a file copied in, made by a script, deleted or replaced by a sync
// tool). selectedFile: the file of the box's category before (empty when none); in continuous
// memo mode the file the memos go to.
//
// The selected file is kept while it is listed. One that is gone falls back as after a
// deletion (SelectAfterCategoryChange), except in continuous memo mode: there nothing is
// selected, so that every store reports the missing category instead of writing into another
// one, until the file is listed again.
std::optional<std::size_t> SelectAfterRescan(const CategoryList& categories,
                                             const std::filesystem::path& selectedFile,
                                             bool continuousMode);

// True when a file of before is not listed in after: a category that may be gone for good,
// or only for the moment a sync tool takes to rename its new copy into place.
bool LosesAFile(const CategoryList& before, const CategoryList& after);

// The same entries (names, files and conflict copies) in the same order.
bool SameCatalogue(const CategoryList& a, const CategoryList& b);

// The continuous memo dialog's box when it is refilled: its own pick while that file is still
// listed, otherwise the registration window's category, otherwise nothing.
std::optional<std::size_t> SelectAfterRefill(const CategoryList& categories,
                                             const std::filesystem::path& pickedFile,
                                             const std::filesystem::path& registrationFile);

} // namespace snipcase
