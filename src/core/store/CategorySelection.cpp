#include "core/store/CategorySelection.h"

#include <algorithm>

namespace snipcase {

std::optional<std::size_t> FindCategoryFile(const CategoryList& categories,
                                            const std::filesystem::path& file) {
    if (file.empty())
        return std::nullopt;
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&](const Category& c) { return c.File == file; });
    if (found == categories.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - categories.begin());
}

std::optional<std::size_t>
SelectAfterCategoryChange(const CategoryList& categories, const std::filesystem::path& selectedFile,
                          const std::optional<CategoryRenaming>& renaming) {
    std::filesystem::path wanted = selectedFile;
    if (renaming && !wanted.empty() && wanted == renaming->oldFile)
        wanted = renaming->newFile;
    const std::optional<std::size_t> found = FindCategoryFile(categories, wanted);
    // A match with an empty name would leave the box showing no text: that counts as lost.
    if (found && !categories[*found].Name.empty())
        return found;
    if (categories.empty())
        return std::nullopt;
    return 0;
}

std::optional<std::size_t> SelectAfterRescan(const CategoryList& categories,
                                             const std::filesystem::path& selectedFile,
                                             bool continuousMode) {
    if (continuousMode)
        return FindCategoryFile(categories, selectedFile);
    return SelectAfterCategoryChange(categories, selectedFile);
}

bool LosesAFile(const CategoryList& before, const CategoryList& after) {
    return std::any_of(before.begin(), before.end(), [&](const Category& c) {
        return !FindCategoryFile(after, c.File).has_value();
    });
}

bool SameCatalogue(const CategoryList& a, const CategoryList& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const Category& x, const Category& y) {
            return x.Name == y.Name && x.File == y.File && x.ConflictCopies == y.ConflictCopies;
        });
}

std::optional<std::size_t> SelectAfterRefill(const CategoryList& categories,
                                             const std::filesystem::path& pickedFile,
                                             const std::filesystem::path& registrationFile) {
    if (const std::optional<std::size_t> picked = FindCategoryFile(categories, pickedFile))
        return picked;
    return FindCategoryFile(categories, registrationFile);
}

} // namespace snipcase
