#pragma once

// Keeps the resident program's catalogue in step with the data folder while it runs: a
// category file copied in, made by snipcase-cli, brought or taken away by a sync tool.
//
// A change of the folder starts a pause (the settle time, 500 ms); changes during the pause
// join it, so a burst makes one rescan and there is at most one rescan per pause. A rescan
// that finds a listed file missing is not taken yet: sync tools replace a file by deleting it
// and renaming another into place, so the folder is looked at once more after another pause,
// and only a file still missing then is gone. A rescan waits, pause by pause, while Busy()
// says that a menu or a dialog holds a list the user is choosing from. Apply gets the new
// catalogue only when it differs from the one the program holds.

#include "core/store/Catalogue.h"
#include "platform/FolderWatch.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>

namespace snipcase {

class TCatalogueWatch final : public QObject {
public:
    static constexpr std::chrono::milliseconds DefaultSettleTime{500};

    TCatalogueWatch(std::filesystem::path folder, QObject* parent = nullptr);

    // The pause that gathers a burst of changes into one rescan. Tests shorten it.
    void SetSettleTime(std::chrono::milliseconds time);
    std::chrono::milliseconds SettleTime() const;

    // Starts the pause as a change of the folder does: for a file found missing by other
    // means than the folder's own notices (a file system that sends none).
    void Poke();

    // Whether the folder is watched (it exists and the system took the watch).
    bool Watching() const { return folder_.Watching(); }
    // Whether a rescan is due: a pause is running.
    bool Pending() const { return timer_.isActive(); }
    // Whether the last rescan found a listed file missing and the folder is to be looked at
    // again before the file counts as gone.
    bool LookingAgain() const { return secondLook_; }

    // The catalogue as the program holds it now.
    std::function<const CategoryList&()> Current;
    // True while a rescan must wait.
    std::function<bool()> Busy;
    // Takes the rescanned catalogue.
    std::function<void(CategoryList)> Apply;

private:
    void Settled();

    std::filesystem::path path_;
    TFolderWatch folder_;
    QTimer timer_;
    bool secondLook_ = false;
};

} // namespace snipcase
