#include "core/report/ReportCommands.h"
#include "core/report/MemoList.h"
#include "core/store/RecordFormat.h"

#include "StoreTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace snipcase;

namespace {

// Facts in a short form: E list empty, l/t level and top, a/b mark above/below, m any
// marked, u address, x editor has lines, d modified, s a scan runs (busy).
ReportFacts Facts(bool listEmpty, int level, int top, const std::string& flags) {
    ReportFacts f;
    f.listEmpty = listEmpty;
    f.level = level;
    f.top = top;
    f.markAbove = flags.find('a') != std::string::npos;
    f.markBelow = flags.find('b') != std::string::npos;
    f.anyMarked = flags.find('m') != std::string::npos;
    f.hasUrl = flags.find('u') != std::string::npos;
    f.editorHasLines = flags.find('x') != std::string::npos;
    f.anyModified = flags.find('d') != std::string::npos;
    f.busy = flags.find('s') != std::string::npos;
    return f;
}

// The enabled actions as a string in ReportAction order, '1' enabled.
std::string Enabled(const ReportFacts& facts) {
    std::string out;
    for (const bool on : ReportActionsEnabled(facts))
        out += on ? '1' : '0';
    return out;
}

} // namespace

TEST(ReportCommands, EnablingOfEveryAction) {
    // Columns: Grep Grep2 GrepPrev GrepNext | AddMark RemoveMark NextMark PrevMark | ExecBrowser
    // | Delete Copy Move | SaveToTextFile UpdateRecord | WordWrapOff WordWrapOn ShowTooBar2
    // Help Version
    struct Case {
        const char* name;
        ReportFacts facts;
        const char* enabled;
    };
    const Case cases[] = {
        {"empty category", Facts(true, 0, 0, ""),
         "0000"
         "0000"
         "0"
         "000"
         "00"
         "11111"},
        // Undo, redo and the commands on marked records ask nothing about the empty list.
        {"empty, stale facts", Facts(true, 1, 2, "abmuxd"),
         "0011"
         "0000"
         "0"
         "111"
         "00"
         "11111"},
        {"full, level 0", Facts(false, 0, 0, ""),
         "1000"
         "1100"
         "0"
         "000"
         "00"
         "11111"},
        {"full, undone to 0", Facts(false, 0, 2, ""),
         "1001"
         "1100"
         "0"
         "000"
         "00"
         "11111"},
        {"narrowed, top", Facts(false, 3, 3, ""),
         "1110"
         "1100"
         "0"
         "000"
         "00"
         "11111"},
        {"narrowed, below top", Facts(false, 2, 3, ""),
         "1111"
         "1100"
         "0"
         "000"
         "00"
         "11111"},
        {"mark below only", Facts(false, 0, 0, "bm"),
         "1000"
         "1110"
         "0"
         "111"
         "00"
         "11111"},
        {"mark above only", Facts(false, 0, 0, "am"),
         "1000"
         "1101"
         "0"
         "111"
         "00"
         "11111"},
        {"marked, not shown", Facts(false, 1, 1, "m"),
         "1110"
         "1100"
         "0"
         "111"
         "00"
         "11111"},
        {"address", Facts(false, 0, 0, "u"),
         "1000"
         "1100"
         "1"
         "000"
         "00"
         "11111"},
        {"editor lines", Facts(false, 0, 0, "x"),
         "1000"
         "1100"
         "0"
         "000"
         "10"
         "11111"},
        {"modified", Facts(false, 0, 0, "d"),
         "1000"
         "1100"
         "0"
         "000"
         "01"
         "11111"},
        // A scan runs: nothing that changes the levels or the file; marks, copying, the view
        // and export stay.
        {"scan running, everything else allowed", Facts(false, 2, 3, "abmuxds"),
         "0000"
         "1111"
         "1"
         "010"
         "10"
         "11111"},
        {"scan running, loading", Facts(true, 0, 0, "s"),
         "0000"
         "0000"
         "0"
         "000"
         "00"
         "11111"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Enabled(c.facts), c.enabled) << c.name;
    EXPECT_EQ(ReportActionName(ReportAction::Grep), "ActGrep");
    EXPECT_EQ(ReportActionName(ReportAction::ShowTooBar2), "ActShowTooBar2");
    EXPECT_EQ(ReportActionName(ReportAction::Version), "ActVersion");
}

TEST(ReportCommands, FactsFromTheMemoList) {
    snipcase::testing::TempDir dir;
    std::string bytes;
    for (const char* date : {"03/01/01", "03/01/02", "03/01/03"})
        bytes += BuildRecord(date, "00:00:00", "s", "w", date[7] == '2' ? "" : "http://x/", {"t"});
    snipcase::testing::WriteFile(dir / "c.Log", bytes);
    MemoList list;
    ASSERT_EQ(list.Load("c", dir / "c.Log").Outcome, LoadOutcome::Records);
    // rows newest first: 03/01/03, 03/01/02 (no address), 03/01/01
    list.Mark(1, 1);
    ReportFacts f = CollectReportFacts(list, 3, true, false);
    EXPECT_TRUE(f.markAbove && !f.markBelow && f.anyMarked && f.hasUrl && f.editorHasLines);
    EXPECT_FALSE(f.listEmpty || f.anyModified);
    f = CollectReportFacts(list, 1, false, true);
    EXPECT_TRUE(!f.markAbove && !f.markBelow && f.anyModified && !f.editorHasLines);
    f = CollectReportFacts(list, 2, false, false);
    EXPECT_FALSE(f.hasUrl);
    EXPECT_TRUE(f.markAbove);

    ASSERT_EQ(list.Load("gone", dir / "gone.Log").Outcome, LoadOutcome::OpenFailed);
    f = CollectReportFacts(list, 1, false, false);
    EXPECT_TRUE(f.listEmpty);
    EXPECT_FALSE(f.hasUrl || f.anyMarked || f.markAbove || f.markBelow);
    EXPECT_EQ(Enabled(f), "0000"
                          "0000"
                          "0"
                          "000"
                          "00"
                          "11111");
}
