#include "platform/wayland/WaylandClipboardSource.h"

#include "core/capture/SourceCapture.h"
#include "core/text/Cp932.h"
#include "platform/wayland/PipeReader.h"
#include "platform/wayland/PipeWriter.h"
#include "platform/wayland/PlasmaWindows.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandMime.h"

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <QTimer>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

namespace snipcase {

using wayland::TPipeReader;

struct TWaylandClipboardSource::TOffer final {
    zwlr_data_control_offer_v1* Proxy = nullptr;
    std::vector<std::string> Mimes;
};

// One type of the offer being read.
struct TWaylandClipboardSource::TRead final {
    std::string Mime;
    std::string Bytes;
    bool Ok = false;
};

struct TWaylandClipboardSource::TPending final {
    TRead Text;
    TRead Address;
    std::vector<std::unique_ptr<TPipeReader>> Readers;
    int Outstanding = 0;
    std::string Title; // CP932
};

struct TWaylandListeners final {
    using TSource = TWaylandClipboardSource;

    static TSource& Source(void* data) { return *static_cast<TSource*>(data); }

    static void OfferMime(void* data, zwlr_data_control_offer_v1* /*offer*/, const char* mime) {
        static_cast<TSource::TOffer*>(data)->Mimes.emplace_back(mime);
    }
    static constexpr zwlr_data_control_offer_v1_listener Offer = {OfferMime};

    static void DataOffer(void* data, zwlr_data_control_device_v1* /*device*/,
                          zwlr_data_control_offer_v1* proxy) {
        auto offer = std::make_unique<TSource::TOffer>();
        offer->Proxy = proxy;
        zwlr_data_control_offer_v1_add_listener(proxy, &Offer, offer.get());
        Source(data).offers_.push_back(std::move(offer));
    }
    static void Selection(void* data, zwlr_data_control_device_v1* /*device*/,
                          zwlr_data_control_offer_v1* proxy) {
        TSource& source = Source(data);
        const std::unique_ptr<TSource::TOffer> offer = source.TakeOffer(proxy);
        source.SelectionChanged(offer.get());
        if (offer != nullptr)
            zwlr_data_control_offer_v1_destroy(offer->Proxy);
    }
    static void Finished(void* data, zwlr_data_control_device_v1* device) {
        // The seat went away: no more selections from it.
        zwlr_data_control_device_v1_destroy(device);
        Source(data).device_ = nullptr;
    }
    static void PrimarySelection(void* data, zwlr_data_control_device_v1* /*device*/,
                                 zwlr_data_control_offer_v1* proxy) {
        // The primary selection is not ours to capture.
        if (Source(data).TakeOffer(proxy) != nullptr)
            zwlr_data_control_offer_v1_destroy(proxy);
    }
    static constexpr zwlr_data_control_device_v1_listener Device = {DataOffer, Selection, Finished,
                                                                    PrimarySelection};

    static void Send(void* data, zwlr_data_control_source_v1* proxy, const char* /*mime*/,
                     std::int32_t fd) {
        // Every type offered is the same UTF-8 text.
        TSource& source = Source(data);
        if (proxy != source.ownSource_ || source.ownText_ == nullptr) {
            ::close(fd);
            return;
        }
        new wayland::TPipeWriter(fd, source.ownText_, {}, wayland::TPipeWriter::StallTimeout,
                                 &source);
    }
    static void Cancelled(void* data, zwlr_data_control_source_v1* proxy) {
        // Another client took the selection.
        TSource& source = Source(data);
        if (proxy == source.ownSource_)
            source.ownSource_ = nullptr;
        zwlr_data_control_source_v1_destroy(proxy);
    }
    static constexpr zwlr_data_control_source_v1_listener OwnSource = {Send, Cancelled};

    static wayland::TToplevelTitles::TId Id(zwlr_foreign_toplevel_handle_v1* handle) {
        return reinterpret_cast<wayland::TToplevelTitles::TId>(handle);
    }
    static void Title(void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* title) {
        Source(data).titles_.Title(Id(handle), title);
    }
    static void AppId(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
    static void Output(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void State(void* data, zwlr_foreign_toplevel_handle_v1* handle, wl_array* states) {
        bool activated = false;
        const auto* state = static_cast<const std::uint32_t*>(states->data);
        for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i)
            activated = activated || state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
        Source(data).titles_.Activated(Id(handle), activated);
    }
    static void Done(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
        Source(data).titles_.Done(Id(handle));
    }
    static void Closed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
        Source(data).ForgetToplevel(handle);
    }
    static void Parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}
    static constexpr zwlr_foreign_toplevel_handle_v1_listener Handle = {
        Title, AppId, Output, Output, State, Done, Closed, Parent};

    static void Toplevel(void* data, zwlr_foreign_toplevel_manager_v1* /*manager*/,
                         zwlr_foreign_toplevel_handle_v1* handle) {
        zwlr_foreign_toplevel_handle_v1_add_listener(handle, &Handle, data);
        Source(data).handles_.push_back(handle);
    }
    static void ToplevelsFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager));
        Source(data).toplevels_ = nullptr;
    }
    static constexpr zwlr_foreign_toplevel_manager_v1_listener Toplevels = {Toplevel,
                                                                            ToplevelsFinished};
};

TWaylandClipboardSource::TWaylandClipboardSource(
    std::unique_ptr<wayland::TWaylandConnection> connection,
    const wayland::TClipboardChoice& choice, std::unique_ptr<IClipboardSource> xwayland,
    QObject* parent)
    : IClipboardSource(parent), connection_(std::move(connection)), xwayland_(std::move(xwayland)) {
    connect(connection_.get(), &wayland::TWaylandConnection::Lost, this,
            &TWaylandClipboardSource::ConnectionLost);
    // The toplevels first: the compositor answers each binding with what it knows, so the
    // titles are known when the current selection arrives.
    if (choice.Title == wayland::TTitleFrom::ForeignToplevel) {
        toplevels_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(connection_->Bind(
            zwlr_foreign_toplevel_manager_v1_interface, wayland::ToplevelVersion));
        if (toplevels_ != nullptr)
            zwlr_foreign_toplevel_manager_v1_add_listener(toplevels_, &TWaylandListeners::Toplevels,
                                                          this);
    }
    if (choice.Title == wayland::TTitleFrom::PlasmaWindows) {
        plasma_ = std::make_unique<wayland::TPlasmaWindows>(*connection_);
        if (!plasma_->Bound())
            plasma_.reset();
    }
    if (choice.Text != wayland::TTextFrom::XWayland)
        seat_ = static_cast<wl_seat*>(connection_->Bind(wl_seat_interface, wayland::SeatVersion));
    if (choice.Text == wayland::TTextFrom::DataControl) {
        manager_ = static_cast<zwlr_data_control_manager_v1*>(
            connection_->Bind(zwlr_data_control_manager_v1_interface, wayland::DataControlVersion));
    } else if (choice.Text == wayland::TTextFrom::ExtDataControl) {
        // The standard interfaces carry the wlroots ones' requests and events at version 2 with
        // the same opcodes and argument types (the platform tests compare the two descriptions),
        // and the wire names an interface only where a global is bound. So the manager is bound
        // under its standard name and then spoken to, with the objects it makes, through the
        // wlroots glue: the bytes sent and received are those of the standard protocol.
        manager_ = static_cast<zwlr_data_control_manager_v1*>(connection_->Bind(
            ext_data_control_manager_v1_interface, wayland::ExtDataControlVersion));
    }
    if (seat_ != nullptr && manager_ != nullptr) {
        device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
        zwlr_data_control_device_v1_add_listener(device_, &TWaylandListeners::Device, this);
    }
    connection_->Flush();
}

TWaylandClipboardSource::~TWaylandClipboardSource() {
    pending_.reset();
    plasma_.reset();
    if (ownSource_ != nullptr)
        zwlr_data_control_source_v1_destroy(ownSource_);
    for (const std::unique_ptr<TOffer>& offer : offers_)
        zwlr_data_control_offer_v1_destroy(offer->Proxy);
    for (zwlr_foreign_toplevel_handle_v1* handle : handles_)
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
    if (toplevels_ != nullptr)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(toplevels_));
    if (device_ != nullptr)
        zwlr_data_control_device_v1_destroy(device_);
    if (manager_ != nullptr)
        zwlr_data_control_manager_v1_destroy(manager_);
    if (seat_ != nullptr)
        wl_seat_destroy(seat_);
    connection_->Flush();
}

bool TWaylandClipboardSource::HasText() const {
    return contents_.HasText;
}

std::string TWaylandClipboardSource::Text() const {
    return contents_.Text;
}

void TWaylandClipboardSource::SetText(const std::string& cp932) {
    contents_ = TContents{true, cp932, {}};
    if (manager_ == nullptr || device_ == nullptr || connection_->IsLost()) {
        xwayland_->SetText(cp932);
        return;
    }
    ownText_ = std::make_shared<const std::string>(Cp932ToUtf8(cp932));
    zwlr_data_control_source_v1* previous = ownSource_;
    ownSource_ = zwlr_data_control_manager_v1_create_data_source(manager_);
    zwlr_data_control_source_v1_add_listener(ownSource_, &TWaylandListeners::OwnSource, this);
    for (const std::string_view mime :
         {wayland::Utf8TextMime, wayland::PlainTextMime, wayland::Utf8StringMime,
          std::string_view("TEXT"), std::string_view("STRING")})
        zwlr_data_control_source_v1_offer(ownSource_, std::string(mime).c_str());
    zwlr_data_control_device_v1_set_selection(device_, ownSource_);
    if (previous != nullptr)
        zwlr_data_control_source_v1_destroy(previous);
    connection_->Flush();
}

std::string TWaylandClipboardSource::ForegroundTitle() const {
    if (toplevels_ == nullptr && plasma_ == nullptr)
        return xwayland_->ForegroundTitle();
    return reporting_ ? changeTitle_ : TitleInFront();
}

std::string TWaylandClipboardSource::TitleInFront() const {
    if (plasma_ != nullptr) {
        // KWin lists an X11 window under its caption, which may carry KWin's own additions
        // (" <2>" for a second window of the same title): while one is in front, XWayland's
        // _NET_ACTIVE_WINDOW names it as an X11 session does. It names none while a native
        // window is in front.
        std::string x11 = xwayland_->ForegroundTitle();
        if (!x11.empty())
            return x11;
        return SourceTitleFromUtf8(plasma_->FrontTitle());
    }
    if (toplevels_ == nullptr)
        return xwayland_->ForegroundTitle();
    return SourceTitleFromUtf8(titles_.FrontTitle());
}

std::string TWaylandClipboardSource::PageAddress() const {
    return contents_.Address;
}

std::unique_ptr<TWaylandClipboardSource::TOffer>
TWaylandClipboardSource::TakeOffer(zwlr_data_control_offer_v1* proxy) {
    const auto found = std::find_if(offers_.begin(), offers_.end(),
                                    [proxy](const auto& offer) { return offer->Proxy == proxy; });
    if (found == offers_.end())
        return nullptr;
    std::unique_ptr<TOffer> offer = std::move(*found);
    offers_.erase(found);
    return offer;
}

void TWaylandClipboardSource::ForgetToplevel(zwlr_foreign_toplevel_handle_v1* handle) {
    titles_.Closed(TWaylandListeners::Id(handle));
    std::erase(handles_, handle);
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
}

void TWaylandClipboardSource::SelectionChanged(TOffer* offer) {
    // A change that has not finished reading is overtaken: its owner's data no longer counts.
    pending_ = std::make_unique<TPending>();
    settling_ = true;
    pending_->Title = TitleInFront();
    if (offer != nullptr) {
        pending_->Text.Mime = wayland::ChooseTextMime(offer->Mimes);
        pending_->Address.Mime = wayland::ChooseAddressMime(offer->Mimes);
        for (TRead* read : {&pending_->Text, &pending_->Address}) {
            if (!read->Mime.empty())
                Receive(offer->Proxy, *read);
        }
    }
    if (pending_->Outstanding == 0)
        ReadDone();
}

void TWaylandClipboardSource::Receive(zwlr_data_control_offer_v1* offer, TRead& read) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    zwlr_data_control_offer_v1_receive(offer, read.Mime.c_str(), fds[1]);
    ::close(fds[1]);
    TPending* pending = pending_.get();
    pending->Readers.push_back(
        std::make_unique<TPipeReader>(fds[0], [this, pending, &read](bool ok, std::string bytes) {
            if (pending_.get() != pending)
                return;
            read.Ok = ok;
            read.Bytes = std::move(bytes);
            if (--pending->Outstanding == 0)
                ReadDone();
        }));
    ++pending->Outstanding;
}

void TWaylandClipboardSource::ReadDone() {
    std::unique_ptr<TPending> pending = std::move(pending_);
    TContents contents;
    contents.HasText = !pending->Text.Mime.empty() && pending->Text.Ok;
    if (contents.HasText)
        contents.Text = Utf8ToCp932(pending->Text.Bytes);
    if (pending->Address.Ok)
        contents.Address = wayland::AddressFromBytes(pending->Address.Mime, pending->Address.Bytes);
    // Called from a reader's callback: the readers go once it has returned.
    for (std::unique_ptr<TPipeReader>& reader : pending->Readers)
        reader.release()->deleteLater();
    Report(std::move(contents), std::move(pending->Title));
}

void TWaylandClipboardSource::Report(TContents contents, std::string title) {
    // From the event loop: the handler may open windows and run their loops.
    QTimer::singleShot(0, this,
                       [this, contents = std::move(contents), title = std::move(title)]() mutable {
                           contents_ = std::move(contents);
                           changeTitle_ = std::move(title);
                           // A newer change may be reading already.
                           settling_ = pending_ != nullptr;
                           reporting_ = true;
                           emit Changed();
                           reporting_ = false;
                       });
}

} // namespace snipcase
