#pragma once

// A clipboard and foreground window that tests set by hand. Assign the public fields, then
// call EmitChanged() to deliver the change notice as the desktop would.

#include "platform/ClipboardSource.h"

#include <utility>

namespace snipcase {

class TFakeClipboardSource final : public IClipboardSource {
    Q_OBJECT
public:
    using IClipboardSource::IClipboardSource;

    bool ClipboardHasText = false;
    std::string ClipboardText;      // CP932
    std::string Title;              // CP932, returned as is
    std::string Address;            // CP932, returned as is
    bool ClipboardSettling = false; // a change is being read; Copy() ends it
    int SetTextCalls = 0;

    bool HasText() const override { return ClipboardHasText; }
    std::string Text() const override { return ClipboardHasText ? ClipboardText : std::string(); }
    void SetText(const std::string& cp932) override {
        ++SetTextCalls;
        ClipboardText = cp932;
        ClipboardHasText = true;
    }
    std::string ForegroundTitle() const override { return Title; }
    std::string PageAddress() const override { return Address; }
    bool Settling() const override { return ClipboardSettling; }

    // Sets the clipboard text (and clears the address) and emits Changed().
    void Copy(std::string cp932Text, std::string title = {}, std::string address = {}) {
        ClipboardHasText = true;
        ClipboardSettling = false;
        ClipboardText = std::move(cp932Text);
        Title = std::move(title);
        Address = std::move(address);
        emit Changed();
    }
    void EmitChanged() { emit Changed(); }
};

} // namespace snipcase
