#pragma once

// A program directory of its own for each window test: Logs/ with the categories the test
// names, a settings file when the test writes one, a fake clipboard and scripted boxes.
// Resident() starts the program: the settings object (main()'s in the program) and the resident
// program with its registration window (Form()); after resident.reset() the next Resident() is
// a new start.

#include "core/settings/MyIniFile.h"
#include "core/shell/ProgramPaths.h"
#include "core/text/Cp932.h"
#include "platform/DesktopServices.h"
#include "platform/fake/FakeClipboardSource.h"
#include "platform/fake/ScriptedDialogs.h"
#include "support/TestFiles.h"
#include "ui/resident/TResident.h"
#include "ui/shell/TMainForm.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace snipcase::test {

using snipcase::testing::ReadFile;
using snipcase::testing::WriteFile;

inline QString Utf(const std::string& cp932) {
    return QString::fromStdString(Cp932ToUtf8(cp932));
}

class MainFormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = std::filesystem::path(dir.path().toStdString());
        paths = DeriveProgramPaths((root / "snipcase").string());
    }

    std::filesystem::path LogDir() const { return paths.LogDir; }

    // Creates Logs/ with an empty file per name (UTF-8 names on disk, ".Log" extension).
    void MakeCategories(const std::vector<std::string>& utf8Names) {
        std::filesystem::create_directories(LogDir());
        for (const std::string& name : utf8Names)
            WriteFile(LogDir() / (name + ".Log"), {});
    }

    void WriteSettings(const std::string& text) { WriteFile(paths.SettingsFile, text); }

    TResident& Resident() {
        if (!resident) {
            settings = std::make_unique<TMyIniFile>(paths.SettingsFile);
            resident = std::make_unique<TResident>(paths, *settings, desktop, dialogs);
        }
        return *resident;
    }
    TMainForm& Form() { return Resident().MainForm(); }

    // Puts text on the fake clipboard as a copy from a window titled title.
    void Copy(const std::string& cp932Text, const std::string& title = "Editor",
              const std::string& address = {}) {
        clipboard.Copy(cp932Text, title, address);
    }

    QTemporaryDir dir;
    std::filesystem::path root;
    TProgramPaths paths;
    // The desktop of an offscreen session (no hot keys, no tray) with a fake clipboard.
    TDesktopServices desktop;
    TFakeClipboardSource& clipboard = desktop.Install(std::make_unique<TFakeClipboardSource>());
    TScriptedDialogs dialogs;
    std::unique_ptr<TMyIniFile> settings; // outlives the resident program
    std::unique_ptr<TResident> resident;
};

} // namespace snipcase::test
