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
    const TypedCategoryName name = CheckTypedCategoryName(args[0], RescanCategories(ctx.dataDir));
    if (name.Check != NameCheck::Ok)
        return Fail(ctx, NewNameMessage(name.Check), ExitRefused);
    const CategoryResult created = CreateCategory(ctx.dataDir, name.Name);
    return created.Ok ? ExitOk : Fail(ctx, created.Message, ExitIoError);
}

int Delete(CliContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return UsageError(ctx, "delete");
    if (!CheckDataDirectory(ctx))
        return ExitIoError;
    const CategoryLookup lookup = LookUpCategory(ctx, args[0]);
    if (!lookup.Sharing.empty())
        return RefuseSharedName(ctx, args[0], lookup.Sharing);
    // A category that is not there cannot be deleted: the same failure as a file already gone.
    const CategoryResult deleted = lookup.Found
                                       ? DeleteCategory(*lookup.Found)
                                       : CategoryResult{false, "分類の削除に失敗しました", {}};
    return deleted.Ok ? ExitOk : Fail(ctx, deleted.Message, ExitIoError);
}

int Rename(CliContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 2)
        return UsageError(ctx, "rename");
    if (!CheckDataDirectory(ctx))
        return ExitIoError;
    const CategoryLookup lookup = LookUpCategory(ctx, args[0]);
    if (!lookup.Sharing.empty())
        return RefuseSharedName(ctx, args[0], lookup.Sharing);
    if (!lookup.Found)
        return Fail(ctx, "分類の名称変更に失敗しました", ExitIoError);
    const TypedCategoryName newName =
        CheckTypedCategoryName(args[1], RescanCategories(ctx.dataDir));
    if (newName.Check != NameCheck::Ok)
        return Fail(ctx, RenameNameMessage(newName.Check), ExitRefused);
    const CategoryResult renamed = RenameCategory(*lookup.Found, newName.Name);
    return renamed.Ok ? ExitOk : Fail(ctx, renamed.Message, ExitIoError);
}

const CliCommand categoriesCommand("categories", "categories", Categories);
const CliCommand newCommand("new", "new NAME", New);
const CliCommand deleteCommand("delete", "delete NAME", Delete);
const CliCommand renameCommand("rename", "rename NAME NEWNAME", Rename);

} // namespace
} // namespace snipcase::cli
