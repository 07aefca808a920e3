#include "platform/DesktopServices.h"

#include <QDesktopServices>
#include <QUrl>

#include <map>
#include <utility>

namespace snipcase {

namespace {

class TNoClipboard final : public IClipboardSource {
public:
    bool HasText() const override { return false; }
    std::string Text() const override { return {}; }
    void SetText(const std::string&) override {}
    std::string ForegroundTitle() const override { return {}; }
    std::string PageAddress() const override { return {}; }
};

class TNoHotKeys final : public IHotKeySource {
public:
    bool AddHotKey(int, std::uint16_t) override { return false; }
    bool RemoveHotKey(int) override { return false; }
    bool IsRegistered(int) const override { return false; }
};

class TQtUrlOpener final : public IUrlOpener {
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

class TDesktopServices::TClipboardRelay final : public IClipboardSource {
public:
    explicit TClipboardRelay(QObject* parent) : IClipboardSource(parent) {
        Replace(std::make_unique<TNoClipboard>());
    }

    void Replace(std::unique_ptr<IClipboardSource> source) {
        current_ = std::move(source);
        connect(current_.get(), &IClipboardSource::Changed, this, &IClipboardSource::Changed);
    }

    bool HasText() const override { return current_->HasText(); }
    std::string Text() const override { return current_->Text(); }
    void SetText(const std::string& cp932) override { current_->SetText(cp932); }
    std::string ForegroundTitle() const override { return current_->ForegroundTitle(); }
    std::string PageAddress() const override { return current_->PageAddress(); }
    bool Settling() const override { return current_->Settling(); }

private:
    std::unique_ptr<IClipboardSource> current_;
};

class TDesktopServices::THotKeyRelay final : public IHotKeySource {
public:
    explicit THotKeyRelay(QObject* parent) : IHotKeySource(parent) {
        Replace(std::make_unique<TNoHotKeys>());
    }

    void Replace(std::unique_ptr<IHotKeySource> source) {
        current_ = std::move(source);
        connect(current_.get(), &IHotKeySource::OnHotKey, this, &IHotKeySource::OnHotKey);
        for (const auto& [id, combination] : wanted_)
            (void)current_->AddHotKey(id, combination);
    }

    bool AddHotKey(int id, std::uint16_t combination) override {
        if (current_->IsRegistered(id))
            return false;
        // Kept also when refused: the next implementation is asked for it again.
        wanted_[id] = combination;
        return current_->AddHotKey(id, combination);
    }

    bool RemoveHotKey(int id) override {
        wanted_.erase(id);
        return current_->RemoveHotKey(id);
    }

    bool IsRegistered(int id) const override { return current_->IsRegistered(id); }
    std::optional<QString> DesktopTrigger() const override { return current_->DesktopTrigger(); }

private:
    std::unique_ptr<IHotKeySource> current_;
    std::map<int, std::uint16_t> wanted_; // what the program asked for, by id
};

class TDesktopServices::TTrayRelay final : public ITrayIcon {
public:
    explicit TTrayRelay(QObject* parent) : ITrayIcon(parent) {
        Replace(std::make_unique<TTrayIcon>(false));
    }

    void Replace(std::unique_ptr<ITrayIcon> icon) {
        const int picture = current_ != nullptr ? current_->Picture() : 0;
        current_ = std::move(icon);
        for (auto signal : {&ITrayIcon::LeftClicked, &ITrayIcon::DoubleClicked,
                            &ITrayIcon::RightClicked, &ITrayIcon::HostAppeared})
            connect(current_.get(), signal, this, signal);
        current_->SetPicture(picture);
        if (wantShown_ && current_->Show() && current_->HostPresent())
            emit HostAppeared();
    }

    bool Show() override {
        wantShown_ = true;
        return current_->Show();
    }
    void Hide() override {
        wantShown_ = false;
        current_->Hide();
    }
    bool IsShown() const override { return current_->IsShown(); }
    bool HostPresent() const override { return current_->HostPresent(); }
    void SetPicture(int index) override { current_->SetPicture(index); }
    int Picture() const override { return current_->Picture(); }

private:
    std::unique_ptr<ITrayIcon> current_;
    bool wantShown_ = false;
};

TDesktopServices::TDesktopServices(QObject* parent)
    : QObject(parent), clipboard_(new TClipboardRelay(this)), hotKeys_(new THotKeyRelay(this)),
      tray_(new TTrayRelay(this)), opener_(std::make_unique<TQtUrlOpener>()) {}

TDesktopServices::~TDesktopServices() = default;

IClipboardSource& TDesktopServices::Clipboard() {
    return *clipboard_;
}

IHotKeySource& TDesktopServices::HotKeys() {
    return *hotKeys_;
}

ITrayIcon& TDesktopServices::Tray() {
    return *tray_;
}

bool TDesktopServices::OpenUrl(const QUrl& url) {
    return opener_->OpenUrl(url);
}

void TDesktopServices::Replace(std::unique_ptr<IClipboardSource> clipboard) {
    clipboard_->Replace(std::move(clipboard));
    emit clipboard_->Changed();
}

void TDesktopServices::Replace(std::unique_ptr<IHotKeySource> hotKeys) {
    hotKeys_->Replace(std::move(hotKeys));
}

void TDesktopServices::Replace(std::unique_ptr<ITrayIcon> tray) {
    tray_->Replace(std::move(tray));
}

void TDesktopServices::Replace(std::unique_ptr<IUrlOpener> opener) {
    opener_ = std::move(opener);
}

} // namespace snipcase
