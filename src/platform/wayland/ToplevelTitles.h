#pragma once

// The title of the window in front as foreign-toplevel management reports it, kept apart from
// the protocol so that its rules can be tested without a compositor.
//
// The compositor sends each toplevel's title and state, then "done" to apply them together. The
// title in front is that of the toplevel that last became activated. Between two windows the
// old one is deactivated before the new one is activated, and a new window may be activated
// before its title arrives: neither empties the title in front, which keeps the last known one.
// Only the closing of the window it belongs to clears it (nothing is in front then).

#include <cstdint>
#include <map>
#include <string>

namespace snipcase::wayland {

class TToplevelTitles final {
public:
    using TId = std::uintptr_t;

    void Title(TId id, std::string utf8);
    void Activated(TId id, bool activated);
    void Done(TId id);
    void Closed(TId id);

    // UTF-8; empty when no window is known to be in front.
    const std::string& FrontTitle() const { return front_; }

private:
    struct TToplevel final {
        std::string Title;
        bool Activated = false;
        std::string PendingTitle;
        bool PendingActivated = false;
        bool TitleChanged = false;
    };
    std::map<TId, TToplevel> toplevels_;
    TId active_ = 0;
    bool haveActive_ = false;
    std::string front_;
    TId frontOwner_ = 0;
    bool haveFront_ = false;
};

} // namespace snipcase::wayland
