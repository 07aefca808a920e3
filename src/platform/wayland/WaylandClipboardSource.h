#pragma once

#include "platform/ClipboardSource.h"
#include "platform/wayland/ToplevelTitles.h"
#include "platform/wayland/WaylandChoice.h"

#include <memory>
#include <string>
#include <vector>

struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;
struct wl_seat;

namespace snipcase {

namespace wayland {
class TPipeReader;
class TPlasmaWindows;
class TWaylandConnection;
} // namespace wayland

// The clipboard of a Wayland session read over a side connection with wlroots data-control,
// which sees copies made in native windows too, and, where the compositor offers
// foreign-toplevel management or KDE's window management, the title of the window in front,
// native or not.
//
// Reading an offer never blocks: at each selection change the text and the page address are
// read through pipes in the background, and Changed() is raised once both have come (or their
// owner was given up), with the values kept for Text() and PageAddress() until the next change.
// ForegroundTitle() gives the title in front when the selection changed, the moment of the
// copy, while a change is being reported, else the title in front now.
//
// SetText offers the text over data-control as well (wlroots hands an XWayland selection on to
// Wayland clients only while an X11 window has the focus), written to each reader through a
// pipe in the background; the text set is what Text() gives until the next change arrives.
//
// What this compositor lacks is served by the XWayland source handed in (the title when there
// is no foreign-toplevel or window management; with KDE's, the title of an X11 window in front,
// which KWin decorates in its own list). ConnectionLost() is raised when the compositor drops the
// connection; the owner then puts XWayland's source in place of this one.
class TWaylandClipboardSource final : public IClipboardSource {
    Q_OBJECT
public:
    TWaylandClipboardSource(std::unique_ptr<wayland::TWaylandConnection> connection,
                            const wayland::TClipboardChoice& choice,
                            std::unique_ptr<IClipboardSource> xwayland, QObject* parent = nullptr);
    ~TWaylandClipboardSource() override;

    bool HasText() const override;
    std::string Text() const override;
    void SetText(const std::string& cp932) override;
    std::string ForegroundTitle() const override;
    std::string PageAddress() const override;
    bool Settling() const override { return settling_; }

signals:
    void ConnectionLost();

private:
    struct TOffer;
    struct TContents final {
        bool HasText = false;
        std::string Text;    // CP932
        std::string Address; // CP932
    };

    // The protocol's callbacks (WaylandClipboardSource.cpp).
    friend struct TWaylandListeners;

    void BindToplevels();
    void SelectionChanged(TOffer* offer);
    struct TPending;
    struct TRead;
    void Receive(zwlr_data_control_offer_v1* offer, TRead& read);
    void ReadDone();
    void Report(TContents contents, std::string title);
    std::unique_ptr<TOffer> TakeOffer(zwlr_data_control_offer_v1* offer);
    void ForgetToplevel(zwlr_foreign_toplevel_handle_v1* handle);
    // CP932, cut as a source title: the title in front now.
    std::string TitleInFront() const;

    std::unique_ptr<wayland::TWaylandConnection> connection_;
    std::unique_ptr<IClipboardSource> xwayland_;
    wl_seat* seat_ = nullptr;
    zwlr_data_control_manager_v1* manager_ = nullptr;
    zwlr_data_control_device_v1* device_ = nullptr;
    zwlr_foreign_toplevel_manager_v1* toplevels_ = nullptr;
    std::vector<zwlr_foreign_toplevel_handle_v1*> handles_;
    wayland::TToplevelTitles titles_;
    std::unique_ptr<wayland::TPlasmaWindows> plasma_;
    std::vector<std::unique_ptr<TOffer>> offers_; // announced, not yet taken or dropped
    // The selection this program set, and its text as UTF-8 for the readers.
    zwlr_data_control_source_v1* ownSource_ = nullptr;
    std::shared_ptr<const std::string> ownText_;

    TContents contents_;
    // The change being read: its readers, what they brought, the title in front when it
    // happened.
    std::unique_ptr<TPending> pending_;
    std::string changeTitle_; // CP932, the title of the change being reported
    bool reporting_ = false;
    bool settling_ = false; // from a selection change until its contents are reported
};

} // namespace snipcase
