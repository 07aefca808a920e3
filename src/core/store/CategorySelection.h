#pragma once

// Which category the registration window's category box selects after the set of categories
// changed under it (a category deleted or given a new name from the tray menu).

#include "core/store/Catalogue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace snipcase {

struct CategoryRenaming final {
    std::string oldName;
    std::string newName;
};

// categories: the rebuilt category list, in the order the box will show it.
// shownName: the box's text before the change (empty when nothing was selected).
// renaming: set after a renaming, so that a renamed selected category stays selected.
//
// The shown name is kept when it still exists (exact, case-sensitive, first match); a
// selected category that no longer exists, or a box that would show no text, falls back to
// the first category. The result is the row to select, or nothing when the list is empty.
std::optional<std::size_t>
SelectAfterCategoryChange(const CategoryList& categories, std::string_view shownName,
                          const std::optional<CategoryRenaming>& renaming = std::nullopt);

} // namespace snipcase
