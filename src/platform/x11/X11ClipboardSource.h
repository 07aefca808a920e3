#pragma once

#include "platform/ClipboardSource.h"

namespace snipcase {

// The real desktop: QClipboard for the selection, _NET_ACTIVE_WINDOW / _NET_WM_NAME / WM_NAME
// for the title. Needs a QGuiApplication; under a non-X11 platform ForegroundTitle() is empty.
class TX11ClipboardSource final : public IClipboardSource {
    Q_OBJECT
public:
    explicit TX11ClipboardSource(QObject* parent = nullptr);

    bool HasText() const override;
    std::string Text() const override;
    void SetText(const std::string& cp932) override;
    std::string ForegroundTitle() const override;
    std::string PageAddress() const override;
};

} // namespace snipcase
