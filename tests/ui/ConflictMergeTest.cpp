// The resident program's offer to merge a sync tool's conflict copies: asked once per copy,
// merged on Yes without blocking the event loop, left alone on No.

#include "ui/resident/ConflictMerge.h"
#include "core/store/Catalogue.h"
#include "platform/fake/ScriptedDialogs.h"
#include "support/TestFiles.h"

#include <QTest>
#include <gtest/gtest.h>

namespace snipcase::test {
namespace {

using snipcase::testing::FileNames;
using snipcase::testing::ReadFile;
using snipcase::testing::TempDir;
using snipcase::testing::WriteFile;

const std::string Memo = "!HEaDER 26/12/15\t10:00:00\ta\tw\tu\r\none\r\n\r\n";
const std::string Theirs = "!HEaDER 26/12/15\t11:00:00\tb\tw\tu\r\ntwo\r\n\r\n";
constexpr const char* Copy = "memo.sync-conflict-20261215-101010-ABCDEFG.Log";

// A category "memo" with one conflict copy that holds one memo more, and the offer over it.
class ConflictMergeTest : public ::testing::Test {
protected:
    ConflictMergeTest() {
        WriteFile(dir / "memo.Log", Memo);
        WriteFile(dir / Copy, Memo + Theirs);
        offer.Merged = [this] { ++merged; };
    }

    TempDir dir;
    TScriptedDialogs dialogs;
    TConflictMerge offer{dialogs, dir.Path()};
    int merged = 0; // Merged calls
};

TEST_F(ConflictMergeTest, AsksOncePerCopyAndMergesOnYes) {

    dialogs.Answer(true);
    offer.CatalogueChanged(RescanCategories(dir.Path()));
    EXPECT_TRUE(dialogs.Calls.empty()) << "asked inside the caller's update";
    QTRY_COMPARE(merged, 1);
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Kind, TDialogKind::ConfirmYesNo);
    EXPECT_EQ(dialogs.Calls[0].Text, TConflictMerge::Question("memo"));
    EXPECT_EQ(dialogs.Calls[0].Text,
              QString::fromUtf8("分類「memo」に同期の競合コピーがあります。統合しますか？"));
    EXPECT_EQ(ReadFile(dir / "memo.Log"), Memo + Theirs);
    EXPECT_EQ(FileNames(dir / "merged"), std::vector<std::string>{Copy});
    EXPECT_FALSE(offer.Busy());
}

TEST_F(ConflictMergeTest, NoLeavesTheCopyAndIsNotAskedAgain) {

    dialogs.Answer(false);
    offer.CatalogueChanged(RescanCategories(dir.Path()));
    QTRY_COMPARE(dialogs.Calls.size(), std::size_t{1});
    offer.CatalogueChanged(RescanCategories(dir.Path()));
    QTest::qWait(50);
    EXPECT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(merged, 0);
    EXPECT_EQ(ReadFile(dir / "memo.Log"), Memo);
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"memo.Log", Copy}));

    // Another copy of the same category is a new question.
    const std::string second = "memo (conflicted copy 2026-12-16 101010).log";
    WriteFile(dir / second, Memo + Theirs);
    dialogs.Answer(true);
    offer.CatalogueChanged(RescanCategories(dir.Path()));
    QTRY_COMPARE(merged, 1);
    EXPECT_EQ(dialogs.Calls.size(), 2u);
    // Both copies were listed with the category: the one answered No before is merged too.
    EXPECT_EQ(ReadFile(dir / "memo.Log"), Memo + Theirs);
}

TEST_F(ConflictMergeTest, AFailedMergeSaysWhy) {
    WriteFile(dir / "merged", "a file where the folder would go");
    dialogs.Answer(true);
    offer.CatalogueChanged(RescanCategories(dir.Path()));
    QTRY_COMPARE(merged, 1);
    ASSERT_EQ(dialogs.Calls.size(), 2u);
    EXPECT_EQ(dialogs.Calls[1].Kind, TDialogKind::Error);
    EXPECT_TRUE(dialogs.Calls[1].Text.startsWith(
        QString::fromUtf8("分類「memo」の競合コピーを統合できませんでした\n")))
        << dialogs.Calls[1].Text.toStdString();
    EXPECT_TRUE(std::filesystem::exists(dir / Copy));
}

} // namespace
} // namespace snipcase::test
