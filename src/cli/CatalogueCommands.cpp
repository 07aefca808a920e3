// categories, new, delete, rename: the catalogue of the data directory.
#include "cli/CliStore.h"
#include "cli/LockWait.h"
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
        ctx.out << CategoryDisplayName(category.Name) << "\n";
    return ExitOk;
}

int NewOnce(CliContext& ctx, const std::string& nameUtf8) {
    if (!CheckDataDirectory(ctx))
        return ExitIoError;
    const TypedCategoryName name = CheckTypedCategoryName(nameUtf8, RescanCategories(ctx.dataDir));
    if (name.Check != NameCheck::Ok)
        return Fail(ctx, NewNameMessage(name.Check), ExitRefused);
    const CategoryResult created = CreateCategory(ctx.dataDir, name.Name);
    return created.Ok ? ExitOk : Fail(ctx, created.Message, ExitIoError);
}

int DeleteOnce(CliContext& ctx, const std::string& nameUtf8) {
    if (!CheckDataDirectory(ctx))
        return ExitIoError;
    const CategoryLookup lookup = LookUpCategory(ctx, nameUtf8);
    if (!lookup.Sharing.empty())
        return RefuseSharedName(ctx, nameUtf8, lookup.Sharing);
    if (!lookup.Found)
        return RefuseMissingCategory(ctx, nameUtf8);
    const CategoryResult deleted = DeleteCategory(*lookup.Found);
    return deleted.Ok ? ExitOk : Fail(ctx, deleted.Message, ExitIoError);
}

int RenameOnce(CliContext& ctx, const std::string& nameUtf8, const std::string& newNameUtf8) {
    if (!CheckDataDirectory(ctx))
        return ExitIoError;
    const CategoryLookup lookup = LookUpCategory(ctx, nameUtf8);
    if (!lookup.Sharing.empty())
        return RefuseSharedName(ctx, nameUtf8, lookup.Sharing);
    if (!lookup.Found)
        return RefuseMissingCategory(ctx, nameUtf8);
    const TypedCategoryName newName =
        CheckTypedCategoryName(newNameUtf8, RescanCategories(ctx.dataDir));
    if (newName.Check != NameCheck::Ok)
        return Fail(ctx, RenameNameMessage(newName.Check), ExitRefused);
    const CategoryResult renamed = RenameCategory(*lookup.Found, newName.Name);
    return renamed.Ok ? ExitOk : Fail(ctx, renamed.Message, ExitIoError);
}

// The three catalogue changes: names as positional arguments, and --wait.
template <typename Once>
int WithNames(CliContext& ctx, const std::vector<std::string>& args, const char* command,
              std::size_t names, Once once) {
    ParsedArgs parsed;
    double wait = 0;
    if (!ParseArgs(args, {WaitOption}, {}, parsed, ctx.err) || parsed.positional.size() != names ||
        !ParseWait(parsed, wait))
        return UsageError(ctx, command);
    return RunWaiting(ctx, wait,
                      [&](CliContext& attempt) { return once(attempt, parsed.positional); });
}

int New(CliContext& ctx, const std::vector<std::string>& args) {
    return WithNames(ctx, args, "new", 1, [](CliContext& c, const std::vector<std::string>& n) {
        return NewOnce(c, n[0]);
    });
}

int Delete(CliContext& ctx, const std::vector<std::string>& args) {
    return WithNames(ctx, args, "delete", 1, [](CliContext& c, const std::vector<std::string>& n) {
        return DeleteOnce(c, n[0]);
    });
}

int Rename(CliContext& ctx, const std::vector<std::string>& args) {
    return WithNames(ctx, args, "rename", 2, [](CliContext& c, const std::vector<std::string>& n) {
        return RenameOnce(c, n[0], n[1]);
    });
}

const CliCommand categoriesCommand("categories", "categories", Categories);
const CliCommand newCommand("new", "new NAME [--wait SECONDS]", New);
const CliCommand deleteCommand("delete", "delete NAME [--wait SECONDS]", Delete);
const CliCommand renameCommand("rename", "rename NAME NEWNAME [--wait SECONDS]", Rename);

} // namespace
} // namespace snipcase::cli
