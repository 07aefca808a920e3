#pragma once

// The global hot key through the desktop portal's GlobalShortcuts interface (KDE Plasma, GNOME
// 48 and later, Hyprland): the program asks the desktop for one shortcut, "登録画面を開く", with
// the settings' combination as its preferred trigger, and the desktop raises Activated when the
// user presses whatever trigger it assigned, whichever window has the focus.
//
// The shortcut list goes with CreateSession (older KDE portals read it only there) and with
// BindShortcuts (the interface's own way). BindShortcuts runs only when the combination differs
// from the one last bound, kept in a small state file: some desktops open their settings or a
// dialog at every BindShortcuts. The press carries no X server time.
//
// Only id 1 can be registered (the program has one hot key).

#include "platform/HotKeySource.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>

#include <filesystem>
#include <functional>
#include <optional>

namespace snipcase {

// The shortcut's id and description as the desktop shows them.
inline constexpr const char* PortalShortcutId = "register";
inline constexpr const char* PortalShortcutDescription = "登録画面を開く";

// The preferred trigger for combination in the shortcuts' text form ("CTRL+ALT+c"); empty
// when the combination names no key.
QString PortalTrigger(std::uint16_t combination);

class TPortalHotKeys final : public IHotKeySource {
    Q_OBJECT
public:
    // bus: where the portal is (the session bus); stateFile: where the combination last bound
    // is kept.
    TPortalHotKeys(const QDBusConnection& bus, std::filesystem::path stateFile,
                   QObject* parent = nullptr);
    ~TPortalHotKeys() override;

    bool AddHotKey(int id, std::uint16_t combination) override;
    bool RemoveHotKey(int id) override;
    bool IsRegistered(int id) const override;

    // The trigger the desktop reported for the shortcut ("Ctrl+Alt+C"); empty until it has.
    std::optional<QString> DesktopTrigger() const override { return trigger_; }

    // Asks bus whether the portal offers GlobalShortcuts; answer runs once, in the event loop.
    static void Probe(const QDBusConnection& bus, QObject* context,
                      std::function<void(bool offered)> answer);

private slots:
    void OnActivated(const QDBusObjectPath& session, const QString& shortcutId,
                     qulonglong timestamp, const QVariantMap& options);

private:
    class TRequest;
    void CreateSession();
    void Bind();
    void CloseSession();
    // Calls method with args; response runs with the portal's answer code and results.
    void Call(const QString& method, QVariantList args,
              std::function<void(uint, const QVariantMap&)> response);

    std::optional<std::uint16_t> BoundCombination() const;
    void RememberBound(std::uint16_t combination);

    QDBusConnection bus_;
    std::filesystem::path stateFile_;
    std::optional<std::uint16_t> wanted_; // id 1's combination while registered
    QString session_;                     // object path of the session, empty without one
    bool creating_ = false;
    QString trigger_;
    int tokens_ = 0;
};

} // namespace snipcase
