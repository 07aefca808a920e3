#include "platform/x11/HookHotKey.h"

#include "core/settings/HotKey.h"
#include "platform/x11/KeyMapping.h"
#include "platform/x11/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace snipcase {

namespace {

constexpr std::uint32_t NumLockKeysym = 0xFF7F;
constexpr std::uint32_t AltLeftKeysym = 0xFFE9;
constexpr std::uint16_t KeyStateModifiers = 0xFF; // Shift, Lock, Control, Mod1-Mod5

struct TKeyGrab final {
    xcb_keycode_t Keycode;
    std::uint16_t Modifiers; // without lock bits
};

// One registered hot key: its keys, and the lock variants they were grabbed with (kept, since
// the NumLock bit may move when the keyboard map changes).
struct THotKeyGrabs final {
    std::vector<TKeyGrab> Keys;
    std::vector<std::uint16_t> Locks;
};

// The modifier bit (Mod1..Mod5 etc.) that a key with keysym is mapped to; 0 when none.
std::uint16_t ModifierMaskOf(xcb_connection_t* connection, xcb_key_symbols_t* symbols,
                             std::uint32_t keysym) {
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, keysym);
    if (keycodes == nullptr)
        return 0;
    std::uint16_t mask = 0;
    const auto cookie = xcb_get_modifier_mapping(connection);
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(connection, cookie, nullptr);
    if (reply != nullptr) {
        const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = map[modifier * perModifier + i];
                for (const xcb_keycode_t* k = keycodes; code != 0 && *k != XCB_NO_SYMBOL; ++k) {
                    if (*k == code)
                        mask = static_cast<std::uint16_t>(1u << modifier);
                }
            }
        }
        std::free(reply);
    }
    std::free(keycodes);
    return mask;
}

} // namespace

class THookHotKey::TImpl final : public QAbstractNativeEventFilter {
public:
    explicit TImpl(THookHotKey& owner) : owner_(owner) {
        connection_ = x11::Connection();
        root_ = x11::RootWindow(connection_);
        if (connection_ != nullptr && root_ != XCB_WINDOW_NONE)
            QCoreApplication::instance()->installNativeEventFilter(this);
        else
            connection_ = nullptr;
    }

    ~TImpl() override {
        if (connection_ == nullptr)
            return;
        for (const auto& entry : hotKeys_)
            Ungrab(entry.second);
        xcb_flush(connection_);
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool Add(int id, std::uint16_t combination) {
        if (connection_ == nullptr || hotKeys_.count(id) != 0)
            return false;
        std::vector<TKeyGrab> grabs;
        if (!MakeGrabs(combination, grabs) || HeldByUs(grabs))
            return false;
        std::vector<std::uint16_t> locks = LockVariants();
        if (!GrabAll(grabs, locks))
            return false;
        hotKeys_[id] = THotKeyGrabs{std::move(grabs), std::move(locks)};
        return true;
    }

    bool Remove(int id) {
        const auto found = hotKeys_.find(id);
        if (found == hotKeys_.end())
            return false;
        Ungrab(found->second);
        xcb_flush(connection_);
        hotKeys_.erase(found);
        return true;
    }

    bool IsRegistered(int id) const { return hotKeys_.count(id) != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || hotKeys_.empty())
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
            return false;
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (press->event != root_)
            return false;
        const std::uint16_t state = press->state & KeyStateModifiers & ~LockMasks();
        for (const auto& [id, grabs] : hotKeys_) {
            for (const TKeyGrab& grab : grabs.Keys) {
                if (grab.Keycode == press->detail && grab.Modifiers == state) {
                    owner_.FireHotKey(id, TActivation{press->time});
                    return true;
                }
            }
        }
        return false;
    }

private:
    std::uint16_t LockMasks() const { return numLockMask_ | XCB_MOD_MASK_LOCK; }

    // The keycodes of the combination's key with its modifiers; false when it has no key.
    bool MakeGrabs(std::uint16_t combination, std::vector<TKeyGrab>& grabs) {
        const std::uint16_t virtualKey = SplitHotKey(combination).keyCode;
        const std::uint32_t keysym = x11::VirtualKeyToKeysym(virtualKey);
        if (keysym == 0)
            return false;
        // The keyboard map may have changed since the last call: read it afresh.
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
        if (symbols == nullptr)
            return false;
        numLockMask_ = ModifierMaskOf(connection_, symbols, NumLockKeysym);
        std::uint16_t altMask = ModifierMaskOf(connection_, symbols, AltLeftKeysym);
        if (altMask == 0 || altMask == numLockMask_)
            altMask = XCB_MOD_MASK_1;
        const std::uint16_t modifiers = x11::CombinationToModifiers(combination, altMask);
        xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, keysym);
        for (const xcb_keycode_t* k = keycodes; k != nullptr && *k != XCB_NO_SYMBOL; ++k) {
            if (std::none_of(grabs.begin(), grabs.end(),
                             [k](const TKeyGrab& g) { return g.Keycode == *k; }))
                grabs.push_back({*k, modifiers});
        }
        std::free(keycodes);
        xcb_key_symbols_free(symbols);
        return !grabs.empty();
    }

    // X lets one client grab the same key twice without an error; refuse it ourselves so that
    // two ids never share (and later release) one grab.
    bool HeldByUs(const std::vector<TKeyGrab>& grabs) const {
        for (const auto& entry : hotKeys_) {
            for (const TKeyGrab& held : entry.second.Keys) {
                for (const TKeyGrab& grab : grabs) {
                    if (held.Keycode == grab.Keycode && held.Modifiers == grab.Modifiers)
                        return true;
                }
            }
        }
        return false;
    }

    std::vector<std::uint16_t> LockVariants() const {
        std::vector<std::uint16_t> variants = {0, XCB_MOD_MASK_LOCK};
        if (numLockMask_ != 0) {
            variants.push_back(numLockMask_);
            variants.push_back(static_cast<std::uint16_t>(numLockMask_ | XCB_MOD_MASK_LOCK));
        }
        return variants;
    }

    // Grabs every keycode with the four lock variants. Any refusal (BadAccess: another client
    // holds it) undoes the grabs that succeeded and gives false.
    bool GrabAll(const std::vector<TKeyGrab>& grabs, const std::vector<std::uint16_t>& locks) {
        struct TPending final {
            xcb_keycode_t Keycode;
            std::uint16_t Modifiers;
            xcb_void_cookie_t Cookie;
        };
        std::vector<TPending> pending;
        for (const TKeyGrab& grab : grabs) {
            for (const std::uint16_t lock : locks) {
                const std::uint16_t modifiers = grab.Modifiers | lock;
                // owner_events false: the press always comes to the root window, also while
                // one of our own windows has the focus.
                pending.push_back(
                    {grab.Keycode, modifiers,
                     xcb_grab_key_checked(connection_, 0, root_, modifiers, grab.Keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
            }
        }
        bool allGranted = true;
        std::vector<const TPending*> granted;
        for (const TPending& p : pending) {
            if (xcb_generic_error_t* error = xcb_request_check(connection_, p.Cookie)) {
                std::free(error);
                allGranted = false;
            } else {
                granted.push_back(&p);
            }
        }
        if (!allGranted) {
            for (const TPending* p : granted)
                xcb_ungrab_key(connection_, p->Keycode, root_, p->Modifiers);
        }
        xcb_flush(connection_);
        return allGranted;
    }

    void Ungrab(const THotKeyGrabs& grabs) {
        for (const TKeyGrab& grab : grabs.Keys) {
            for (const std::uint16_t lock : grabs.Locks)
                xcb_ungrab_key(connection_, grab.Keycode, root_, grab.Modifiers | lock);
        }
    }

    THookHotKey& owner_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::uint16_t numLockMask_ = 0;
    std::map<int, THotKeyGrabs> hotKeys_;
};

THookHotKey::THookHotKey(QObject* parent)
    : IHotKeySource(parent), impl_(std::make_unique<TImpl>(*this)) {}

THookHotKey::~THookHotKey() = default;

bool THookHotKey::AddHotKey(int id, std::uint16_t combination) {
    return impl_->Add(id, combination);
}

bool THookHotKey::RemoveHotKey(int id) {
    return impl_->Remove(id);
}

bool THookHotKey::IsRegistered(int id) const {
    return impl_->IsRegistered(id);
}

} // namespace snipcase
