// categories, new, delete, rename: the catalogue of the data directory.
#include "cli/CliStore.h"
#include "core/text/Cp932.h"

#include <ostream>

namespace snipcase::cli {
namespace {

int Categories(CliContext& ctx, const std::vector<std::string>& args) {
    if (!args.empty())
        return UsageError(ctx, "categories");
    if (!CheckDataDirectory(ctx))
        return ExitIoError;
    for (const Category& category : RescanCategories(ctx.dataDir))
        ctx.out << ToUtf8(category.Name) << "\n";
    return ExitOk;
}

int New(CliContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return UsageError(ctx, "new");
    if (!CheckDataDirectory(ctx))
        return ExitIoError;
    const std::string name = Utf8ToCp932(args[0]);
    const NameCheck check = CheckCategoryName(name, RescanCategories(ctx.dataDir));
    if (check != NameCheck::Ok)
        return Fail(ctx, NewNameMessage(check), ExitRefused);
    const CategoryResult created = CreateCategory(ctx.dataDir, name);
    return created.Ok ? ExitOk : Fail(ctx, created.Message, ExitIoError);
}

int Delete(CliContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return UsageError(ctx, "delete");
    if (!CheckDataDirectory(ctx))
        return ExitIoError;
    const auto category = FindListedCategory(ctx, args[0]);
    // A category that is not there cannot be deleted: the same failure as a file already gone.
    const CategoryResult deleted = category ? DeleteCategory(*category)
                                            : CategoryResult{false, "分類の削除に失敗しました", {}};
    return deleted.Ok ? ExitOk : Fail(ctx, deleted.Message, ExitIoError);
}

int Rename(CliContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 2)
        return UsageError(ctx, "rename");
    if (!CheckDataDirectory(ctx))
        return ExitIoError;
    const CategoryList list = RescanCategories(ctx.dataDir);
    const int index = FindCategory(list, Utf8ToCp932(args[0]));
    if (index < 0)
        return Fail(ctx, "分類の名称変更に失敗しました", ExitIoError);
    const std::string newName = Utf8ToCp932(args[1]);
    const NameCheck check = CheckCategoryName(newName, list);
    if (check != NameCheck::Ok)
        return Fail(ctx, RenameNameMessage(check), ExitRefused);
    const CategoryResult renamed = RenameCategory(list[static_cast<std::size_t>(index)], newName);
    return renamed.Ok ? ExitOk : Fail(ctx, renamed.Message, ExitIoError);
}

const CliCommand categoriesCommand("categories", "categories", Categories);
const CliCommand newCommand("new", "new NAME", New);
const CliCommand deleteCommand("delete", "delete NAME", Delete);
const CliCommand renameCommand("rename", "rename NAME NEWNAME", Rename);

} // namespace
} // namespace snipcase::cli
