// The help window and the document shipped with the program: every chapter the program needs
// is there, every index keyword leads somewhere, and choosing an entry shows its chapter.

#include "ui/help/THelpWindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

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

// The help window reads the installed document when there is one, else the compiled-in copy.
TEST(HelpDocumentTest, LoadsTheInstalledFileOrFallsBackToTheShippedOne) {
    const QString shipped = ShippedHelpDocument().Html;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("snipcase-help-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "snipcase-help.html";
    EXPECT_EQ(LoadHelpDocument({}).Html, shipped);
    EXPECT_EQ(LoadHelpDocument(file).Html, shipped) << "missing file";
    std::ofstream(file, std::ios::binary).close();
    EXPECT_EQ(LoadHelpDocument(file).Html, shipped) << "empty file";
    std::ofstream(file, std::ios::binary) << "<h2><a name=\"x\">インストール版</a></h2>";
    const HelpDocument installed = LoadHelpDocument(file);
    ASSERT_EQ(installed.Contents.size(), 1u);
    EXPECT_EQ(installed.Contents[0].Text, QStringLiteral("インストール版"));
    EXPECT_EQ(LoadHelpDocument(dir).Html, shipped) << "a folder";
    std::filesystem::remove_all(dir);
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
