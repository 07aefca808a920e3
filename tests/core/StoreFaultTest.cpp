// Failed file-system calls inside the store's writing operations, made by the fault hook on
// the core's file seam in this process: a failure that may have lost written bytes is reported,
// and a failed compaction leaves no work file of its own making behind.

#include "FaultInjector.h"
#include "StoreTestSupport.h"
#include "core/store/CategoryScanner.h"
#include "core/store/Compaction.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordChanges.h"
#include "core/store/RecordFormat.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

using namespace snipcase;
using snipcase::faults::CountingPlan;
using snipcase::faults::FailingPlan;
using snipcase::faults::FaultInjector;
using snipcase::testing::ReadFile;
using snipcase::testing::TempDir;
using snipcase::testing::WriteFile;

namespace {

std::string Rec(std::string_view subject) {
    return BuildRecord("03/01/01", "12:00:00", subject, "w", "u", {"text"});
}

// The 1-based number of the last counted call of kind on path, or 0.
long LastCall(const FaultInjector& counted, sys::FileCall kind, const std::filesystem::path& path) {
    const auto calls = counted.Calls();
    for (long i = static_cast<long>(calls.size()); i > 0; --i) {
        if (calls[i - 1].first == kind && calls[i - 1].second == path.string())
            return i;
    }
    return 0;
}

struct WritingCase {
    const char* Name;
    // Runs the operation on dir's c.Log (and d.Log); true when it reported success.
    std::function<bool(const std::filesystem::path& dir)> Run;
    const char* Written; // the file written through the descriptor whose close is failed
};

bool MarkedFirstAndRun(const std::filesystem::path& dir,
                       const std::function<bool(const TReportList&)>& run) {
    TReportList list = ScanCategoryFile(dir / "c.Log").Records;
    list.SetMarked(0, true);
    return run(list);
}

const WritingCase WritingCases[] = {
    {"append",
     [](const std::filesystem::path& dir) { return AppendRecord(dir / "c.Log", Rec("new")).Ok; },
     "c.Log"},
    {"delete marked",
     [](const std::filesystem::path& dir) {
         return MarkedFirstAndRun(dir, [&](const TReportList& list) {
             return DeleteMarkedRecords(dir / "c.Log", list).Ok;
         });
     },
     "c.Log"},
    {"copy marked",
     [](const std::filesystem::path& dir) {
         return MarkedFirstAndRun(dir, [&](const TReportList& list) {
             return CopyMarkedRecords(dir / "c.Log", dir / "d.Log", list).Ok;
         });
     },
     "d.Log"},
    {"save edited",
     [](const std::filesystem::path& dir) {
         TReportRecord entry = ScanCategoryFile(dir / "c.Log").Records[0].ToRecord();
         return SaveEditedRecord(dir / "c.Log", entry, "s", "w", "u", "edited\r\n").Ok;
     },
     "c.Log"},
};

TEST(StoreFaults, AFailedCloseAfterWritingIsReported) {
    for (const WritingCase& c : WritingCases) {
        SCOPED_TRACE(c.Name);
        long at = 0;
        {
            TempDir dir;
            WriteFile(dir / "c.Log", Rec("one") + Rec("two"));
            WriteFile(dir / "d.Log", "");
            FaultInjector counter(CountingPlan(dir.Path().string()));
            counter.Install();
            ASSERT_TRUE(c.Run(dir.Path()));
            at = LastCall(counter, sys::FileCall::Close, dir / c.Written);
        }
        ASSERT_GT(at, 0);
        TempDir dir;
        WriteFile(dir / "c.Log", Rec("one") + Rec("two"));
        WriteFile(dir / "d.Log", "");
        FaultInjector injector(FailingPlan(dir.Path().string(), at, EIO));
        injector.Install();
        EXPECT_FALSE(c.Run(dir.Path()));
        EXPECT_EQ(injector.FailedCall(), "close");
    }
}

// A work file that could be created but not set up (here its truncation fails) is removed;
// one that was there before, held by another compaction, is left alone.
TEST(StoreFaults, FailedWorkFileSetUpLeavesNoWorkFile) {
    TempDir dir;
    const std::string bytes = Rec("one") + Rec("two");
    WriteFile(dir / "c.log", bytes);
    {
        FaultInjector injector(CountingPlan(dir.Path().string()));
        injector.Install();
        ASSERT_EQ(CompactCategoryFile(dir / "c.log", dir / "c.tmp").Status, CompactionStatus::Done);
        const long truncate = LastCall(injector, sys::FileCall::Ftruncate, dir / "c.tmp");
        ASSERT_GT(truncate, 0);
        FaultInjector failing(FailingPlan(dir.Path().string(), truncate, ENOSPC));
        failing.Install();
        EXPECT_EQ(CompactCategoryFile(dir / "c.log", dir / "c.tmp").Status,
                  CompactionStatus::WorkCreateFailed);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "c.tmp"));
    EXPECT_EQ(ReadFile(dir / "c.log"), bytes);

    std::optional<LockedFile> other = LockedFile::Open(dir / "c.tmp", OpenMode::Create);
    ASSERT_TRUE(other);
    EXPECT_EQ(CompactCategoryFile(dir / "c.log", dir / "c.tmp").Status,
              CompactionStatus::WorkCreateFailed);
    EXPECT_TRUE(std::filesystem::exists(dir / "c.tmp"));
}

} // namespace
