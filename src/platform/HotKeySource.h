#pragma once

// Global hot keys: combinations that raise OnHotKey whichever window has the focus.
//
// Usage (through the desktop services, see DesktopServices.h):
//     IHotKeySource& hotKeys = desktop.HotKeys();
//     connect(&hotKeys, &IHotKeySource::OnHotKey, this, &TResident::HookHotKey1HotKey);
//     hotKeys.AddHotKey(1, combination);   // false: refused; ignore silently
//
// A combination is the program's 16-bit hot key value: the virtual-key code in the low byte
// ('A'-'Z' = 0x41-0x5A, '0'-'9' = 0x30-0x39, F1-F12 = 0x70-0x7B, ...) plus 0x2000 Shift,
// 0x4000 Ctrl, 0x8000 Alt.
//
// Implementations: THookHotKey (platform/x11/HookHotKey.h, root window grabs) and the relay the
// desktop services hand out. Nothing here shows a message; a desktop that offers no global keys
// refuses every AddHotKey cleanly.

#include "platform/Activation.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace snipcase {

class IHotKeySource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~IHotKeySource() override = default;

    // Registers combination under id. False when the key cannot be mapped, the id is already
    // registered, the desktop offers no global keys, or another program holds the key; a
    // failed call leaves nothing half registered.
    virtual bool AddHotKey(int id, std::uint16_t combination) = 0;
    // Releases id. False when id is not registered.
    virtual bool RemoveHotKey(int id) = 0;
    // True while id is registered.
    virtual bool IsRegistered(int id) const = 0;
    // Where the desktop decides the key (a portal's global shortcut): the trigger it reported
    // for id 1, empty until it has. nullopt where the program's own combination is the key.
    virtual std::optional<QString> DesktopTrigger() const { return std::nullopt; }

    // RemoveHotKey(id), then AddHotKey(id, combination), both always; true only when both
    // succeeded.
    bool ReplaceHotKey(int id, std::uint16_t combination);

    // Raises OnHotKey(index, activation). Implementations call it for every press of a
    // registered key; tests may call it directly. An exception escaping a slot is caught here
    // and given to the application's error report (see Application.h), so it never unwinds
    // into the native event dispatch that delivered the press.
    void FireHotKey(int index, TActivation activation = {});

signals:
    // A registered combination was pressed; index is the id given to AddHotKey, activation
    // what the window the handler shows needs to take the focus.
    void OnHotKey(int index, snipcase::TActivation activation);
};

} // namespace snipcase
