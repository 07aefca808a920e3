#include "platform/fake/FakeClipboardSource.h"
#include "platform/fake/ScriptedDialogs.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace snipcase {
namespace {

TEST(ScriptedDialogsTest, AnswersInOrderAndCountsUnansweredBoxes) {
    TScriptedDialogs dialogs;
    dialogs.AnswerInput(true, QStringLiteral("新分類"));
    dialogs.Answer(false);
    IDialogs& seam = dialogs;

    QString value = QStringLiteral("old");
    EXPECT_TRUE(seam.InputBox(QStringLiteral("分類の追加"), QStringLiteral("prompt"), value));
    EXPECT_EQ(value, QStringLiteral("新分類"));
    EXPECT_FALSE(seam.WarningOkCancel(QStringLiteral("削除します")));
    seam.Information(QStringLiteral("done"));
    QString kept = QStringLiteral("kept");
    EXPECT_FALSE(seam.InputBox(QStringLiteral("c"), QStringLiteral("p"), kept));
    EXPECT_EQ(kept, QStringLiteral("kept"));

    ASSERT_EQ(dialogs.Calls.size(), 4u);
    EXPECT_EQ(dialogs.Calls[0].Kind, TDialogKind::Input);
    EXPECT_EQ(dialogs.Calls[0].Caption, QStringLiteral("分類の追加"));
    EXPECT_EQ(dialogs.Calls[0].Value, QStringLiteral("old"));
    EXPECT_EQ(dialogs.Calls[1].Kind, TDialogKind::WarningOkCancel);
    EXPECT_EQ(dialogs.Calls[2].Kind, TDialogKind::Information);
    EXPECT_EQ(dialogs.UnansweredCalls, 1);
    EXPECT_EQ(dialogs.PendingAnswers(), 0u);
}

TEST(FakeClipboardSourceTest, CopyDeliversTheChangeWithItsValues) {
    TFakeClipboardSource clipboard;
    IClipboardSource& source = clipboard;
    QSignalSpy changed(&source, &IClipboardSource::Changed);
    clipboard.Copy("text", "Title", "https://a/");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(source.HasText());
    EXPECT_EQ(source.Text(), "text");
    EXPECT_EQ(source.ForegroundTitle(), "Title");
    EXPECT_EQ(source.PageAddress(), "https://a/");
    clipboard.ClipboardHasText = false;
    EXPECT_EQ(source.Text(), "");
}

} // namespace
} // namespace snipcase
