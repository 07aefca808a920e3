#pragma once

// The memo list window over a fake resident program: a data directory of its own with the
// category files a test writes, a settings file, scripted boxes, and a record of every
// address handed to the desktop.

#include "core/settings/MyIniFile.h"
#include "core/store/Catalogue.h"
#include "core/store/RecordFormat.h"
#include "core/text/Cp932.h"
#include "platform/fake/FakeClipboardSource.h"
#include "platform/fake/ScriptedDialogs.h"
#include "support/TestFiles.h"
#include "ui/report/IReportHost.h"
#include "ui/report/TReportForm.h"

#include "ScanGate.h"
#include "ui/report/TVersionForm.h"
#include "ui/search/TGrepDataForm.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace snipcase::test {

class TReportFormHost final : public IReportHost {
public:
    TReportFormHost(std::filesystem::path logDir, std::filesystem::path settingsFile)
        : logDir_(std::move(logDir)), settings_(std::move(settingsFile)) {
        RescanCategories();
    }

    IDialogs& Dialogs() override { return realDialogs != nullptr ? *realDialogs : dialogs; }
    TMyIniFile& Settings() override { return settings_; }
    IClipboardSource& Clipboard() override { return clipboard; }
    const CategoryList& Categories() const override { return categories_; }
    void RescanCategories() override { categories_ = snipcase::RescanCategories(logDir_); }
    void RebuildViewMenu() override {}
    void CatalogueMayHaveChanged() override { ++catalogueLooks; }
    const std::string& ReportCategory() const override { return category_.Name; }
    const std::filesystem::path& ReportFilePath() const override { return category_.File; }
    void SetReportCategory(const Category& category) override { category_ = category; }
    void SetTrayEnabled(bool enabled) override { trayEnabled = enabled; }
    // Answered from chooserAnswers (first in, first out); nothing picked when none is queued.
    std::optional<Category> ChooseCategory(QWidget*, const QString& message,
                                           bool listAll) override {
        chooserCalls.push_back({message, listAll});
        if (chooserAnswers.empty())
            return std::nullopt;
        std::optional<Category> answer = chooserAnswers.front();
        chooserAnswers.pop_front();
        return answer;
    }
    TGrepDataForm& GrepDataForm() override { return grepDataForm_; }
    TVersionForm& VersionForm() override { return versionForm_; }
    bool OpenUrl(const QUrl& url) override {
        opened.push_back(url);
        return desktopOpens;
    }

    // Re-reads the settings file, as the next opening of the program would.
    TMyIniFile Reread() const { return TMyIniFile(settings_.FilePath()); }

    void ReportReadingStarted(const std::filesystem::path& file) override {
        readingStarts.push_back(file);
    }
    void ReportReadingEnded() override { ++readingEnds; }

    TScriptedDialogs dialogs;
    TFakeClipboardSource clipboard;
    IDialogs* realDialogs = nullptr; // the real boxes instead, when set before the window
    std::vector<std::filesystem::path> readingStarts;
    int readingEnds = 0;
    std::vector<std::pair<QString, bool>> chooserCalls; // message line, listAll
    std::deque<std::optional<Category>> chooserAnswers;
    std::vector<QUrl> opened;
    bool desktopOpens = true; // false: no program is associated with what is opened
    int catalogueLooks = 0;   // CatalogueMayHaveChanged calls
    bool trayEnabled = true;

private:
    std::filesystem::path logDir_;
    TMyIniFile settings_;
    TGrepDataForm grepDataForm_;
    TVersionForm versionForm_;
    CategoryList categories_;
    Category category_;
};

using snipcase::testing::ReadFile;
using snipcase::testing::WriteFile;

inline QString Utf(const std::string& cp932) {
    return QString::fromStdString(Cp932ToUtf8(cp932));
}

struct TestMemo {
    std::string Date;
    std::string Time;
    std::string Subject;
    std::string Url;
    std::vector<std::string> Lines;
};

class ReportFormFixture : public ::testing::Test {
protected:
    using THost = TReportFormHost;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = std::filesystem::path(dir.path().toStdString());
        logDir = root / "Logs";
        std::filesystem::create_directories(logDir);
        settingsFile = root / "snipcase.ini";
    }

    void TearDown() override {
        form.reset();
        // Windows the list opened (help, boxes) and queued deletions go with it.
        QApplication::processEvents();
    }

    // A category file with the memos given (UTF-8 in the test, CP932 on disk).
    std::filesystem::path WriteCategory(const std::string& name,
                                        const std::vector<TestMemo>& memos) {
        std::string bytes;
        for (const TestMemo& memo : memos) {
            std::vector<std::string> lines;
            for (const std::string& line : memo.Lines)
                lines.push_back(Utf8ToCp932(line));
            bytes += BuildRecord(memo.Date, memo.Time, Utf8ToCp932(memo.Subject), "Editor",
                                 memo.Url, lines);
        }
        const std::filesystem::path file = logDir / (name + ".Log");
        WriteFile(file, bytes);
        return file;
    }

    void WriteSettings(const std::string& text) { WriteFile(settingsFile, text); }

    THost& Host() {
        if (!host)
            host = std::make_unique<THost>(logDir, settingsFile);
        return *host;
    }

    // Builds the window for the category named name and shows it; the first showing loads.
    TReportForm& Open(const std::string& name) {
        THost& h = Host();
        h.RescanCategories();
        for (const Category& category : h.Categories())
            if (category.Name == Utf8ToCp932(name))
                h.SetReportCategory(category);
        form = std::make_unique<TReportForm>(h);
        form->show();
        QApplication::processEvents();
        Settle(*form);
        return *form;
    }

    // Runs action as a click would (after the idle update that precedes any click) and lets
    // a scan it started end.
    void Do(ReportAction action) {
        form->UpdateActions();
        form->Action(action)->trigger();
        Settle(*form);
    }

    // Closes and destroys the window, as the launcher does.
    void Close() {
        form->close();
        form.reset();
    }

    QTemporaryDir dir;
    std::filesystem::path root;
    std::filesystem::path logDir;
    std::filesystem::path settingsFile;
    std::unique_ptr<THost> host;
    std::unique_ptr<TReportForm> form;
};

} // namespace snipcase::test
