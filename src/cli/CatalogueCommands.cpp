// categories, new, delete, rename: the catalogue of the data directory.
#include "cli/CliStore.h"
#include "cli/CommandTable.h"
#include "cli/LockWait.h"
#include "core/text/Cp932.h"

#include <ostream>

namespace snipcase::cli {
int CategoriesCommand(CliContext& ctx, const std::vector<std::string>& args) {
    if (!args.empty())
        return UsageError(ctx, "categories");
    if (!CheckDataDirectory(ctx))
        return ExitIoError;
    for (const Category& category : RescanCategories(ctx.dataDir))
        ctx.out << CategoryDisplayName(category.Name) << "\n";
    return ExitOk;
}

namespace {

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
    int failure = ExitIoError;
    const auto category = RequireCategoryInDataDirectory(ctx, nameUtf8, failure);
    if (!category)
        return failure;
    const CategoryResult deleted = DeleteCategory(*category);
    return deleted.Ok ? ExitOk : Fail(ctx, deleted.Message, ExitIoError);
}

int RenameOnce(CliContext& ctx, const std::string& nameUtf8, const std::string& newNameUtf8) {
    int failure = ExitIoError;
    const auto category = RequireCategoryInDataDirectory(ctx, nameUtf8, failure);
    if (!category)
        return failure;
    const TypedCategoryName newName =
        CheckTypedCategoryName(newNameUtf8, RescanCategories(ctx.dataDir));
    if (newName.Check != NameCheck::Ok)
        return Fail(ctx, RenameNameMessage(newName.Check), ExitRefused);
    const CategoryResult renamed = RenameCategory(*category, newName.Name);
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

} // namespace

int NewCommand(CliContext& ctx, const std::vector<std::string>& args) {
    return WithNames(ctx, args, "new", 1, [](CliContext& c, const std::vector<std::string>& n) {
        return NewOnce(c, n[0]);
    });
}

int DeleteCommand(CliContext& ctx, const std::vector<std::string>& args) {
    return WithNames(ctx, args, "delete", 1, [](CliContext& c, const std::vector<std::string>& n) {
        return DeleteOnce(c, n[0]);
    });
}

int RenameCommand(CliContext& ctx, const std::vector<std::string>& args) {
    return WithNames(ctx, args, "rename", 2, [](CliContext& c, const std::vector<std::string>& n) {
        return RenameOnce(c, n[0], n[1]);
    });
}

} // namespace snipcase::cli
