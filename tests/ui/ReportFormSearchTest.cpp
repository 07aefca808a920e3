// The memo list window: search, narrowing, undo and redo through the actions.

#include "GrepAnswers.h"
#include "ReportFormFixture.h"

#include "ui/editor/TEditor.h"
#include "ui/search/TGrepDataForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <array>

namespace snipcase::test {
namespace {

// Ten memos, one a day; day d's body holds the words below for the days given, so each word
// picks a nested set: apple 1-8, berry 1-6, cherry 1-4, date 1-2, and "日本語" on odd days.
std::vector<TestMemo> WordMemos() {
    std::vector<TestMemo> memos;
    for (int day = 1; day <= 10; ++day) {
        char date[16];
        std::snprintf(date, sizeof date, "26/01/%02d", day);
        std::vector<std::string> lines{"day " + std::to_string(day)};
        const std::pair<const char*, int> words[] = {
            {"apple", 8}, {"berry", 6}, {"cherry", 4}, {"date", 2}};
        for (const auto& [word, last] : words)
            if (day <= last)
                lines.emplace_back(word);
        if (day % 2 == 1)
            lines.emplace_back("日本語のメモ");
        memos.push_back({date, "12:00:00", "s" + std::to_string(day), "", lines});
    }
    return memos;
}

// Enabled states of ActGrep, ActGrep2, ActGrepPrev, ActGrepNext after the idle update.
std::array<bool, 4> SearchEnabling(TReportForm& form) {
    form.UpdateActions();
    return {form.Action(ReportAction::Grep)->isEnabled(),
            form.Action(ReportAction::Grep2)->isEnabled(),
            form.Action(ReportAction::GrepPrev)->isEnabled(),
            form.Action(ReportAction::GrepNext)->isEnabled()};
}

// The memo numbers of the rows shown, top to bottom (number = day here).
std::vector<int> Numbers(const TReportForm& form) {
    std::vector<int> numbers;
    for (int row = 1; row <= form.List().LastRow(); ++row)
        numbers.push_back(form.List().RecordAt(row)->No);
    return numbers;
}

class ReportFormSearchTest : public ReportFormFixture {
protected:
    TGrepDataForm& Grep() { return Host().GrepDataForm(); }

    // Runs action with the dialog answered OK with keyword at the strict precision.
    void Run(ReportAction action, const char* keyword) {
        Host().dialogs.AnswerDialog(GrepOk(QString::fromUtf8(keyword), 0));
        Do(action);
    }
};

TEST_F(ReportFormSearchTest, LevelStatesThroughTheActionsWithTheirEnabling) {
    WriteCategory("memo", WordMemos());
    TReportForm& form = Open("memo");
    using E = std::array<bool, 4>; // search, narrow, undo, redo
    EXPECT_EQ(SearchEnabling(form), (E{true, false, false, false}));

    Run(ReportAction::Grep, "apple");
    EXPECT_EQ(Numbers(form), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(form.StatusText->text(), QString::fromUtf8("完了(8件)"));
    EXPECT_EQ(form.CurrentRow(), 1);
    EXPECT_EQ(form.SubjectEdit->text(), QStringLiteral("s8"));
    EXPECT_EQ(SearchEnabling(form), (E{true, true, true, false}));

    Run(ReportAction::Grep2, "berry");
    Run(ReportAction::Grep2, "  cherry\t"); // trimmed
    EXPECT_EQ(Numbers(form), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(form.List().CurrentLevel(), 3);
    // Sorting the level shown leaves the levels below in their own order.
    QTest::mouseClick(form.SortAscToolBtn, Qt::LeftButton);
    EXPECT_EQ(Numbers(form), (std::vector<int>{1, 2, 3, 4}));

    form.SetCurrentRow(3);
    Do(ReportAction::GrepPrev);
    Do(ReportAction::GrepPrev);
    EXPECT_EQ(Numbers(form), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_TRUE(form.StatusText->text().isEmpty());
    EXPECT_EQ(form.CurrentRow(), 1);
    EXPECT_EQ(form.SubjectEdit->text(), QStringLiteral("s8"));
    EXPECT_EQ(SearchEnabling(form), (E{true, true, true, true}));
    Do(ReportAction::GrepNext);
    EXPECT_EQ(Numbers(form), (std::vector<int>{6, 5, 4, 3, 2, 1}));
    Do(ReportAction::GrepPrev);

    // A narrowing from level 1 replaces level 2 and cuts what redo may reach.
    Run(ReportAction::Grep2, "date");
    EXPECT_EQ(Numbers(form), (std::vector<int>{2, 1}));
    EXPECT_EQ(form.List().TopLevel(), 2);
    EXPECT_EQ(SearchEnabling(form), (E{true, true, true, false}));
    Do(ReportAction::GrepPrev);
    Do(ReportAction::GrepPrev);
    EXPECT_EQ(form.List().CurrentLevel(), 0);
    EXPECT_EQ(Numbers(form).size(), 10u);
    EXPECT_EQ(SearchEnabling(form), (E{true, false, false, true}));
    Do(ReportAction::GrepNext);
    Do(ReportAction::GrepNext);
    EXPECT_EQ(Numbers(form), (std::vector<int>{2, 1}));

    // A new search while narrowed starts again from every memo.
    Run(ReportAction::Grep, "日本語");
    EXPECT_EQ(Numbers(form), (std::vector<int>{9, 7, 5, 3, 1}));
    EXPECT_EQ(form.List().CurrentLevel(), 1);
    EXPECT_EQ(form.List().TopLevel(), 1);
    EXPECT_EQ(Host().dialogs.Calls.size(), 0u);
}

TEST_F(ReportFormSearchTest, DialogCaptionAndPlaceCentredOverTheWindow) {
    WriteCategory("memo", WordMemos());
    TReportForm& form = Open("memo");
    form.move(40, 30);
    std::vector<QString> captions;
    std::vector<QPoint> places;
    const auto answer = [&](const char* keyword) {
        Host().dialogs.AnswerDialog<TGrepDataForm>([&, keyword](TGrepDataForm& grep) {
            captions.push_back(grep.windowTitle());
            places.push_back(grep.frameGeometry().topLeft());
            GrepOk(QString::fromUtf8(keyword), 0)(grep);
        });
    };
    answer("apple");
    Do(ReportAction::Grep);
    answer("berry");
    Do(ReportAction::Grep2);
    EXPECT_EQ(captions, (std::vector<QString>{QString::fromUtf8("[検索]"),
                                              QString::fromUtf8("[絞込み検索]")}));
    // Both showings, the first before the dialog had a frame, are centred by its framed size.
    const QRect window = form.frameGeometry();
    const QSize dialog = Grep().frameGeometry().size();
    ASSERT_NE(dialog, Grep().size()) << "no frame to centre by";
    const QPoint centred(window.x() + (window.width() - dialog.width()) / 2,
                         window.y() + (window.height() - dialog.height()) / 2);
    EXPECT_EQ(places, (std::vector<QPoint>{centred, centred}));
}

TEST_F(ReportFormSearchTest, CancelledBlankAndFruitlessSearchesKeepTheLevelShown) {
    WriteCategory("memo", WordMemos());
    TReportForm& form = Open("memo");
    Run(ReportAction::Grep, "berry");
    Run(ReportAction::Grep2, "cherry");
    Do(ReportAction::GrepPrev); // level 1, redo to 2 offered
    const std::vector<int> shown = Numbers(form);

    Host().dialogs.AnswerDialog(GrepCancel());
    Do(ReportAction::Grep);
    Run(ReportAction::Grep, " \t ");
    EXPECT_TRUE(Host().dialogs.Calls.empty());

    Run(ReportAction::Grep2, " zzz ");
    ASSERT_EQ(Host().dialogs.Calls.size(), 1u);
    EXPECT_EQ(Host().dialogs.Calls[0].Kind, TDialogKind::Information);
    EXPECT_EQ(Host().dialogs.Calls[0].Text,
              QString::fromUtf8("検索文字列[zzz]を含むデータはありませんでした"));
    EXPECT_EQ(form.StatusText->text(), QString::fromUtf8("完了(0件)"));
    Run(ReportAction::Grep, "存在しない");
    ASSERT_EQ(Host().dialogs.Calls.size(), 2u);
    EXPECT_EQ(Host().dialogs.Calls[1].Text,
              QString::fromUtf8("検索文字列[存在しない]を含むデータはありませんでした"));

    EXPECT_EQ(Numbers(form), shown);
    EXPECT_EQ(form.List().CurrentLevel(), 1);
    EXPECT_EQ(form.List().TopLevel(), 2);
    Do(ReportAction::GrepNext);
    EXPECT_EQ(Numbers(form), (std::vector<int>{4, 3, 2, 1}));
}

TEST_F(ReportFormSearchTest, NinthLevelRefusesNarrowingWithoutTheDialog) {
    WriteCategory("memo", WordMemos());
    TReportForm& form = Open("memo");
    int showings = 0;
    for (int showing = 1; showing <= 9; ++showing)
        Host().dialogs.AnswerDialog<TGrepDataForm>([&showings](TGrepDataForm& grep) {
            ++showings;
            GrepOk(QStringLiteral("apple"), 0)(grep);
        });
    Do(ReportAction::Grep);
    for (int level = 2; level <= 9; ++level)
        Do(ReportAction::Grep2);
    ASSERT_EQ(form.List().CurrentLevel(), 9);
    ASSERT_EQ(showings, 9);
    EXPECT_TRUE(SearchEnabling(form)[1]); // enabled, and refused when run
    Do(ReportAction::Grep2);
    EXPECT_EQ(Host().dialogs.Showings.size(), 9u);
    ASSERT_EQ(Host().dialogs.Calls.size(), 1u);
    EXPECT_EQ(Host().dialogs.Calls[0].Text, QString::fromUtf8("絞り込みは最大９レベルまでです"));
    EXPECT_EQ(form.List().CurrentLevel(), 9);
    EXPECT_EQ(Numbers(form).size(), 8u);
}

TEST_F(ReportFormSearchTest, UnopenableFileGivesOneMessageAndNoDialog) {
    const std::filesystem::path file = WriteCategory("memo", WordMemos());
    TReportForm& form = Open("memo");
    form.SetCurrentRow(4);
    std::filesystem::remove(file);
    Do(ReportAction::Grep);
    EXPECT_TRUE(Host().dialogs.Showings.empty());
    ASSERT_EQ(Host().dialogs.Calls.size(), 1u);
    EXPECT_EQ(Host().dialogs.Calls[0].Kind, TDialogKind::Error);
    EXPECT_EQ(Host().dialogs.Calls[0].Text,
              QString::fromStdString(file.string()) + QString::fromUtf8("のI/Oエラー"));
    EXPECT_EQ(form.CurrentRow(), 4); // no return to row 1, which would read the file again
}

} // namespace
} // namespace snipcase::test
