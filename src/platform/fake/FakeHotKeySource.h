#pragma once

// Global hot keys that tests drive by hand: Refuse makes every AddHotKey fail (another program
// holds the key), Registered shows what is grabbed now, Press() delivers a press as the desktop
// would.

#include "platform/HotKeySource.h"

#include <map>

namespace snipcase {

class TFakeHotKeySource final : public IHotKeySource {
    Q_OBJECT
public:
    using IHotKeySource::IHotKeySource;

    bool Refuse = false;
    std::map<int, std::uint16_t> Registered; // id -> combination

    bool AddHotKey(int id, std::uint16_t combination) override {
        if (Refuse || Registered.count(id) != 0)
            return false;
        Registered[id] = combination;
        return true;
    }
    bool RemoveHotKey(int id) override { return Registered.erase(id) != 0; }
    bool IsRegistered(int id) const override { return Registered.count(id) != 0; }

    // A press of the key registered as id, at X server time x11Time.
    void Press(int id, std::uint32_t x11Time) {
        if (IsRegistered(id))
            FireHotKey(id, TActivation{x11Time});
    }
};

} // namespace snipcase
