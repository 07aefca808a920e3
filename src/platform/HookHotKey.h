#pragma once

// Global hot keys. On X11 each combination is grabbed on the root window four times (plain,
// with NumLock, with CapsLock, with both) so that the lock keys do not disable it; the press
// arrives through a native event filter and is raised as OnHotKey(id).
//
// Usage (one object, owned by the resident program):
//     auto* hotKey = new THookHotKey(this);
//     connect(hotKey, &THookHotKey::OnHotKey, this, &TResident::HookHotKey1HotKey);
//     hotKey->AddHotKey(1, combination);   // false: refused; ignore silently
//
// A combination is the program's 16-bit hot key value: the virtual-key code in the low byte
// ('A'-'Z' = 0x41-0x5A, '0'-'9' = 0x30-0x39, F1-F12 = 0x70-0x7B, ...) plus 0x2000 Shift,
// 0x4000 Ctrl, 0x8000 Alt.
//
// Nothing here shows a message. Where there is no X11 connection (offscreen, Wayland without
// XWayland) every AddHotKey fails cleanly.

#include <QObject>

#include <cstdint>
#include <memory>

namespace snipcase {

class THookHotKey final : public QObject {
    Q_OBJECT
public:
    explicit THookHotKey(QObject* parent = nullptr);
    // Releases every grab this object holds.
    ~THookHotKey() override;

    THookHotKey(const THookHotKey&) = delete;
    THookHotKey& operator=(const THookHotKey&) = delete;

    // Registers combination under id. False when the key cannot be mapped, the id is already
    // registered, there is no X11 display, or another program holds the key (BadAccess);
    // a failed call leaves no partial grab behind.
    bool AddHotKey(int id, std::uint16_t combination);
    // Releases the grab of id. False when id is not registered.
    bool RemoveHotKey(int id);
    // RemoveHotKey(id), then AddHotKey(id, combination), both always; true only when both
    // succeeded.
    bool ReplaceHotKey(int id, std::uint16_t combination);

    // True while id is registered.
    bool IsRegistered(int id) const;

    // Raises OnHotKey(index). The X11 filter calls it for every press of a registered key;
    // tests may call it directly. An exception escaping a slot is caught here and given to
    // the application's error report (see Application.h), so it never unwinds into Qt's
    // native event dispatch.
    void FireHotKey(int index);

    // The X server time of the key press that is raising OnHotKey, for the window the handler
    // shows: a window manager that prevents focus stealing gives the focus to a window whose
    // request carries the time of the user's action. 0 outside such a press (also while a
    // direct FireHotKey call raises the event).
    std::uint32_t PressTime() const;

signals:
    // A registered combination was pressed; index is the id given to AddHotKey.
    void OnHotKey(int index);

private:
    class TImpl;
    std::unique_ptr<TImpl> impl_;
};

} // namespace snipcase
