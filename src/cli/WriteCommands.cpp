// add, compact: the two commands that write a category file.
#include "cli/CliStore.h"
#include "cli/CommandTable.h"
#include "cli/LockWait.h"
#include "core/store/Compaction.h"
#include "core/store/RecordChanges.h"
#include "core/store/RecordFormat.h"
#include "core/text/Cp932.h"

#include <cstring>
#include <ctime>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace snipcase::cli {
namespace {

// The memo text from in, read and converted block by block into the record itself: a large
// text is held once, as the record that is appended with one write.
std::string ReadRecord(std::istream& in, Utf8RecordBuilder builder) {
    constexpr std::size_t Block = 1 << 20;
    struct stat st {};
    if (&in == &std::cin && ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode))
        builder.Reserve(static_cast<std::size_t>(st.st_size));
    // Room for the few bytes of a character that one block leaves for the next.
    std::string block(Block + 4, '\0');
    std::size_t held = 0;
    for (bool last = false; !last;) {
        in.read(block.data() + held, static_cast<std::streamsize>(Block));
        last = !in.good();
        const std::size_t size = held + static_cast<std::size_t>(in.gcount());
        const std::size_t taken = builder.Append(std::string_view(block.data(), size), last);
        held = size - taken;
        std::memmove(block.data(), block.data() + taken, held);
    }
    return std::move(builder).Finish();
}

} // namespace

int AddCommand(CliContext& ctx, const std::vector<std::string>& args) {
    ParsedArgs parsed;
    double wait = 0;
    if (!ParseArgs(args, {"subject", "window", "url", WaitOption}, {}, parsed, ctx.err) ||
        parsed.positional.size() != 1 || !ParseWait(parsed, wait))
        return UsageError(ctx, "add");
    if (!FieldsAreOneLine(ctx, parsed))
        return ExitRefused;
    std::string fields[3];
    const char* const names[3] = {"subject", "window", "url"};
    for (int i = 0; i < 3; ++i)
        if (const std::string* value = parsed.Option(names[i]))
            fields[i] = Utf8ToCp932(*value);
    // A category that is not there is reported before the memo is read.
    int failure = ExitIoError;
    if (!RequireCategoryInDataDirectory(ctx, parsed.positional[0], failure))
        return failure;
    const MemoStamp stamp = StampFor(std::time(nullptr));
    const std::string record = ReadRecord(
        ctx.in, Utf8RecordBuilder(stamp.Date, stamp.Time, fields[0], fields[1], fields[2]));
    return RunWaiting(ctx, wait, [&](CliContext& attempt) {
        const auto category =
            RequireCategoryInDataDirectory(attempt, parsed.positional[0], failure);
        if (!category)
            return failure;
        const ChangeResult appended = AppendRecord(category->File, record);
        return appended.Ok ? ExitOk : Fail(attempt, appended.Message, ExitIoError);
    });
}

namespace {

int CompactOnce(CliContext& ctx, const std::string& name) {
    int failure = ExitIoError;
    const auto category = RequireCategoryInDataDirectory(ctx, name, failure);
    if (!category)
        return failure;
    const CompactionResult result =
        CompactCategoryFile(category->File, CompactionWorkFile(category->File));
    if (result.Status != CompactionStatus::Done)
        return Fail(ctx, result.Message, ExitIoError);
    ctx.out << result.Message << "\n";
    return ExitOk;
}

} // namespace

int CompactCommand(CliContext& ctx, const std::vector<std::string>& args) {
    ParsedArgs parsed;
    double wait = 0;
    if (!ParseArgs(args, {WaitOption}, {}, parsed, ctx.err) || parsed.positional.size() != 1 ||
        !ParseWait(parsed, wait))
        return UsageError(ctx, "compact");
    return RunWaiting(
        ctx, wait, [&](CliContext& attempt) { return CompactOnce(attempt, parsed.positional[0]); });
}

} // namespace snipcase::cli
