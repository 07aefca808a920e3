#pragma once

// Global hot keys on X11. Each combination is grabbed on the root window four times (plain,
// with NumLock, with CapsLock, with both) so that the lock keys do not disable it; the press
// arrives through a native event filter and is raised as OnHotKey(id, activation) with the
// press's server time. Without an X11 connection every AddHotKey fails cleanly.

#include "platform/HotKeySource.h"

#include <memory>

namespace snipcase {

class THookHotKey final : public IHotKeySource {
    Q_OBJECT
public:
    explicit THookHotKey(QObject* parent = nullptr);
    // Releases every grab this object holds.
    ~THookHotKey() override;

    THookHotKey(const THookHotKey&) = delete;
    THookHotKey& operator=(const THookHotKey&) = delete;

    // False also when there is no X11 display or another program holds the key (BadAccess).
    bool AddHotKey(int id, std::uint16_t combination) override;
    bool RemoveHotKey(int id) override;
    bool IsRegistered(int id) const override;

private:
    class TImpl;
    std::unique_ptr<TImpl> impl_;
};

} // namespace snipcase
