#include "platform/wayland/ToplevelTitles.h"

#include <utility>

namespace snipcase::wayland {

void TToplevelTitles::Title(TId id, std::string utf8) {
    TToplevel& toplevel = toplevels_[id];
    toplevel.PendingTitle = std::move(utf8);
    toplevel.TitleChanged = true;
}

void TToplevelTitles::Activated(TId id, bool activated) {
    toplevels_[id].PendingActivated = activated;
}

void TToplevelTitles::Done(TId id) {
    TToplevel& toplevel = toplevels_[id];
    if (toplevel.TitleChanged) {
        toplevel.Title = std::move(toplevel.PendingTitle);
        toplevel.PendingTitle.clear();
        toplevel.TitleChanged = false;
    }
    // The window that became activated last is in front: a compositor that reports a second
    // activated window before the first one's deactivation must not bring the old one back
    // with its next title change.
    const bool became = toplevel.PendingActivated && !toplevel.Activated;
    toplevel.Activated = toplevel.PendingActivated;
    if (became) {
        active_ = id;
        haveActive_ = true;
    } else if (!toplevel.Activated && haveActive_ && active_ == id) {
        haveActive_ = false;
    }
    if (haveActive_ && active_ == id && !toplevel.Title.empty()) {
        front_ = toplevel.Title;
        frontOwner_ = id;
        haveFront_ = true;
    }
}

void TToplevelTitles::Closed(TId id) {
    toplevels_.erase(id);
    if (haveActive_ && active_ == id)
        haveActive_ = false;
    if (haveFront_ && frontOwner_ == id) {
        front_.clear();
        haveFront_ = false;
    }
}

} // namespace snipcase::wayland
