#pragma once

// The resident program as the memo list window sees it, for window tests: a real data
// directory and settings file in a temporary folder, scripted boxes, and a record of what the
// window asked for (tray flag changes, rescans, chooser questions, opened addresses).
//
//     FakeReportHost host;
//     host.MakeCategories({"memo", "other"});
//     host.ChooserAnswers.push_back(host.Categories()[1]); // the next chooser picks "other"

#include "core/settings/MyIniFile.h"
#include "core/store/Catalogue.h"
#include "platform/fake/FakeClipboardSource.h"
#include "platform/fake/ScriptedDialogs.h"
#include "ui/report/IReportHost.h"
#include "ui/report/TVersionForm.h"
#include "ui/search/TGrepDataForm.h"

#include <QTemporaryDir>
#include <QUrl>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace snipcase::test {

class FakeReportHost final : public IReportHost {
public:
    struct ChooserCall {
        QWidget* Parent = nullptr;
        QString Message;
        bool ListAll = false;
    };

    FakeReportHost()
        : root_(dir_.path().toStdString()), logDir_(root_ / "Logs"),
          settings_(root_ / "snipcase.ini") {
        std::filesystem::create_directories(logDir_);
    }

    const std::filesystem::path& LogDir() const { return logDir_; }
    const std::filesystem::path& SettingsFile() const { return settings_.FilePath(); }

    // Empty category files (UTF-8 names, ".Log"), then the catalogue rescanned.
    void MakeCategories(const std::vector<std::string>& utf8Names) {
        for (const std::string& name : utf8Names)
            std::ofstream(logDir_ / (name + ".Log"), std::ios::binary);
        categories_ = snipcase::RescanCategories(logDir_);
    }

    IDialogs& Dialogs() override { return ScriptedDialogs; }
    IClipboardSource& Clipboard() override { return FakeClipboard; }
    TMyIniFile& Settings() override { return settings_; }
    const CategoryList& Categories() const override { return categories_; }
    void RescanCategories() override {
        categories_ = snipcase::RescanCategories(logDir_);
        ++Rescans;
    }
    void RebuildViewMenu() override { ++ViewMenuRebuilds; }
    const std::string& ReportCategory() const override { return reportCategory_; }
    const std::filesystem::path& ReportFilePath() const override { return reportFilePath_; }
    void SetReportCategory(const Category& category) override {
        reportCategory_ = category.Name;
        reportFilePath_ = category.File;
    }
    void SetTrayEnabled(bool enabled) override {
        TrayEnabled = enabled;
        TrayCalls.push_back(enabled);
    }
    // Answered from ChooserAnswers (first in, first out); nothing picked when none is queued.
    std::optional<Category> ChooseCategory(QWidget* parent, const QString& message,
                                           bool listAll) override {
        ChooserCalls.push_back({parent, message, listAll});
        if (ChooserAnswers.empty())
            return std::nullopt;
        std::optional<Category> answer = ChooserAnswers.front();
        ChooserAnswers.pop_front();
        return answer;
    }
    TGrepDataForm& GrepDataForm() override { return grepDataForm_; }
    TVersionForm& VersionForm() override { return versionForm_; }
    bool OpenUrl(const QUrl& url) override {
        OpenedUrls.push_back(url);
        return OpenUrlSucceeds;
    }

    TScriptedDialogs ScriptedDialogs;
    TFakeClipboardSource FakeClipboard;
    bool TrayEnabled = true;
    std::vector<bool> TrayCalls;
    int Rescans = 0;
    int ViewMenuRebuilds = 0;
    std::vector<ChooserCall> ChooserCalls;
    std::deque<std::optional<Category>> ChooserAnswers;
    std::vector<QUrl> OpenedUrls;
    bool OpenUrlSucceeds = true;

private:
    QTemporaryDir dir_;
    std::filesystem::path root_;
    std::filesystem::path logDir_;
    TMyIniFile settings_;
    TGrepDataForm grepDataForm_;
    TVersionForm versionForm_;
    CategoryList categories_;
    std::string reportCategory_;
    std::filesystem::path reportFilePath_;
};

} // namespace snipcase::test
