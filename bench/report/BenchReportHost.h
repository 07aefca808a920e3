#pragma once

// The resident program as the memo list window sees it, reduced to what a benchmark needs:
// the catalogue of one data directory, a settings object in a file of its own, message boxes
// that answer nothing (and record that they were asked), no desktop.

#include "core/settings/MyIniFile.h"
#include "core/store/Catalogue.h"
#include "platform/fake/FakeClipboardSource.h"
#include "platform/fake/ScriptedDialogs.h"
#include "ui/report/IReportHost.h"
#include "ui/report/TVersionForm.h"
#include "ui/search/TGrepDataForm.h"

#include <QUrl>

#include <filesystem>
#include <optional>
#include <string>

namespace snipcase::bench {

class BenchReportHost final : public IReportHost {
public:
    BenchReportHost(std::filesystem::path logDir, const std::filesystem::path& settingsFile)
        : logDir_(std::move(logDir)), settings_(settingsFile) {
        RescanCategories();
    }

    // Makes the category whose listed file is named fileName the one the window shows.
    bool Select(const std::string& fileName) {
        for (const Category& category : categories_)
            if (category.File.filename() == fileName) {
                category_ = category;
                return true;
            }
        return false;
    }

    TScriptedDialogs& Dialogs() override { return dialogs_; }
    IClipboardSource& Clipboard() override { return clipboard_; }
    TMyIniFile& Settings() override { return settings_; }
    const CategoryList& Categories() const override { return categories_; }
    void RescanCategories() override { categories_ = snipcase::RescanCategories(logDir_); }
    void RebuildViewMenu() override {}
    const std::string& ReportCategory() const override { return category_.Name; }
    const std::filesystem::path& ReportFilePath() const override { return category_.File; }
    void SetReportCategory(const Category& category) override { category_ = category; }
    void SetTrayEnabled(bool) override {}
    std::optional<Category> ChooseCategory(QWidget*, const QString&, bool) override {
        return std::nullopt;
    }
    TGrepDataForm& GrepDataForm() override { return grep_; }
    TVersionForm& VersionForm() override { return version_; }
    bool OpenUrl(const QUrl&) override { return false; }

private:
    std::filesystem::path logDir_;
    TMyIniFile settings_;
    TScriptedDialogs dialogs_;
    TFakeClipboardSource clipboard_;
    TGrepDataForm grep_;
    TVersionForm version_;
    CategoryList categories_;
    Category category_;
};

} // namespace snipcase::bench
