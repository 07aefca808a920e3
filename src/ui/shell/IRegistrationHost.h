#pragma once

// What the registration window asks of the resident program: the catalogue it files into, where
// the clipboard's text came from, the tray, and the memo list's reading (an append to
// the file the list reads waits for its end).

#include "ui/host/IResidentHost.h"

#include <filesystem>
#include <string>

namespace snipcase {

class IRegistrationHost : public virtual IResidentHost {
public:
    // The data folder (Logs/), where a new category's file is made.
    virtual const std::filesystem::path& LogDir() const = 0;
    // The foreground window's title and the browser's address captured at the clipboard's last
    // change (CP932; empty when nothing was captured).
    virtual const std::string& SourceTitle() const = 0;
    virtual const std::string& SourceUrl() const = 0;
    // The registration window made a category: a memo list open beside it follows the catalogue.
    virtual void CategoryCreated() = 0;
    // Whether the memo list's worker reads file now (holding its shared lock).
    virtual bool ReadByMemoList(const std::filesystem::path& file) const = 0;
    // Continuous memo mode stores a memo: the tray shows the store animation first.
    virtual void PlayStoreAnimation() = 0;
};

} // namespace snipcase
