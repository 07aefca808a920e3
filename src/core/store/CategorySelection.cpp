#include "core/store/CategorySelection.h"

#include <algorithm>

namespace snipcase {

std::optional<std::size_t>
SelectAfterCategoryChange(const CategoryList& categories, std::string_view shownName,
                          const std::optional<CategoryRenaming>& renaming) {
    std::string wanted(shownName);
    if (renaming && wanted == renaming->oldName)
        wanted = renaming->newName;
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&](const Category& c) { return c.Name == wanted; });
    // A match with an empty name would leave the box showing no text: that counts as lost.
    if (found != categories.end() && !found->Name.empty())
        return static_cast<std::size_t>(found - categories.begin());
    if (categories.empty())
        return std::nullopt;
    return 0;
}

} // namespace snipcase
