// The help window and the document shipped with the program: every chapter the program needs
// is there, every index keyword leads somewhere, and choosing an entry shows its chapter.

#include "ui/help/THelpWindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include <algorithm>
#include <gtest/gtest.h>

namespace snipcase::test {
namespace {

bool HasAnchor(const HelpDocument& document, const QString& anchor) {
    return document.Html.contains(QStringLiteral("name=\"%1\"").arg(anchor));
}

TEST(HelpDocumentTest, ShippedDocumentHasEveryChapterAndNoDeadIndexEntry) {
    const HelpDocument document = ShippedHelpDocument();
    const char* const chapters[] = {"about",  "tray",  "register",   "automode", "report",
                                    "search", "marks", "categories", "options"};
    for (const char* anchor : chapters) {
        const bool listed = std::any_of(document.Contents.begin(), document.Contents.end(),
                                        [&](const HelpEntry& e) { return e.Anchor == anchor; });
        EXPECT_TRUE(listed) << anchor;
    }
    ASSERT_GE(document.Index.size(), 20u);
    for (const HelpEntry& entry : document.Index) {
        EXPECT_FALSE(entry.Text.isEmpty());
        EXPECT_TRUE(HasAnchor(document, entry.Anchor)) << entry.Text.toStdString();
    }
}

TEST(HelpDocumentTest, ParsesChaptersAndOnlyTheIndexListsKeywords) {
    const HelpDocument document = ParseHelpDocument(QStringLiteral(
        "<h2><a name=\"a\"><b>First</b> &amp; more</a></h2><p><a href=\"#a\">not a keyword</a>"
        "</p><h2>\n<a name=\"b\">Second</a>\n</h2><ul class=\"index\"><li><a href=\"#b\">zeta</a>"
        "</li><li><a href=\"#a\">alpha</a></li></ul>"));
    ASSERT_EQ(document.Contents.size(), 2u);
    EXPECT_EQ(document.Contents[0].Text, QStringLiteral("First & more"));
    EXPECT_EQ(document.Contents[1].Anchor, QStringLiteral("b"));
    ASSERT_EQ(document.Index.size(), 2u);
    EXPECT_EQ(document.Index[0].Text, QStringLiteral("alpha")); // sorted for display
    EXPECT_EQ(document.Index[1].Anchor, QStringLiteral("b"));
}

TEST(HelpWindowTest, ChoosingAnIndexEntryShowsItsChapterAndTheFilterNarrows) {
    THelpWindow window;
    window.resize(760, 300);
    window.ShowContents();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Snipcaseヘルプ"));
    EXPECT_GT(window.ContentsList->count(), 8);
    EXPECT_EQ(window.Browser->verticalScrollBar()->value(), 0);

    window.Tabs->setCurrentIndex(1);
    window.IndexFilter->setText(QStringLiteral("ホットキー"));
    ASSERT_EQ(window.IndexList->count(), 1);
    QCoreApplication::processEvents();
    const QRect row = window.IndexList->visualItemRect(window.IndexList->item(0));
    QTest::mouseClick(window.IndexList->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_GT(window.Browser->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(window.ShowAnchor(QStringLiteral("no-such-chapter")));
}

} // namespace
} // namespace snipcase::test
