#include "platform/x11/X11ClipboardSource.h"

#include "core/capture/SourceCapture.h"
#include "core/text/Cp932.h"
#include "platform/QtCp932.h"
#include "platform/x11/X11Connection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

#include <cstring>

namespace snipcase {

namespace {

// Far more than the 254 CP932 bytes kept, even for three-byte UTF-8 characters.
constexpr std::uint32_t MaxTitleBytes = 4096;

const char* const Utf8TextFormat = "text/plain;charset=utf-8";
const char* const FirefoxAddressFormat = "text/x-moz-url-priv";
const char* const ChromiumAddressFormat = "chromium/x-source-url";

// Firefox writes UTF-16LE without a byte-order mark; tolerate a mark and UTF-8 too.
QString DecodeFirefoxAddress(const QByteArray& bytes) {
    if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes.contains('\0')) {
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                                          bytes.size() / 2);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    return QString::fromUtf8(bytes);
}

std::string Latin1ToUtf8(const std::string& latin1) {
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size())).toStdString();
}

} // namespace

TX11ClipboardSource::TX11ClipboardSource(QObject* parent) : IClipboardSource(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &IClipboardSource::Changed);
}

bool TX11ClipboardSource::HasText() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data != nullptr && data->hasText();
}

std::string TX11ClipboardSource::Text() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (data == nullptr || !data->hasText())
        return {};
    // The owner's own bytes when it offers UTF-8 by name (most toolkits do): no UTF-16 copy of
    // a text that may run to a hundred megabytes, and bytes that are not UTF-8 reach the
    // conversion as they are.
    const QString utf8Format = QString::fromLatin1(Utf8TextFormat);
    if (data->hasFormat(utf8Format)) {
        const QByteArray bytes = data->data(utf8Format);
        return Utf8ToCp932(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    // Else Qt decodes the text (UTF8_STRING, STRING) and it comes back as UTF-8.
    return ToCp932(data->text());
}

void TX11ClipboardSource::SetText(const std::string& cp932) {
    QGuiApplication::clipboard()->setText(FromCp932(cp932), QClipboard::Clipboard);
}

std::string TX11ClipboardSource::ForegroundTitle() const {
    xcb_connection_t* connection = x11::Connection();
    if (connection == nullptr)
        return {};
    const xcb_window_t root = x11::RootWindow(connection);
    std::string bytes;
    xcb_atom_t type = XCB_ATOM_NONE;
    const xcb_atom_t activeAtom = x11::InternAtom(connection, "_NET_ACTIVE_WINDOW");
    if (!x11::ReadProperty(connection, root, activeAtom, 4, bytes, type) ||
        type != XCB_ATOM_WINDOW || bytes.size() != 4)
        return {};
    xcb_window_t active = XCB_WINDOW_NONE;
    std::memcpy(&active, bytes.data(), sizeof active);
    if (active == XCB_WINDOW_NONE)
        return {};
    const xcb_atom_t utf8String = x11::InternAtom(connection, "UTF8_STRING");
    const xcb_atom_t netWmName = x11::InternAtom(connection, "_NET_WM_NAME");
    if (x11::ReadProperty(connection, active, netWmName, MaxTitleBytes, bytes, type) &&
        type == utf8String)
        return SourceTitleFromUtf8(bytes);
    if (!x11::ReadProperty(connection, active, XCB_ATOM_WM_NAME, MaxTitleBytes, bytes, type))
        return {};
    // WM_NAME is Latin-1 when typed STRING; UTF8_STRING is used by some toolkits there too.
    return SourceTitleFromUtf8(type == utf8String ? bytes : Latin1ToUtf8(bytes));
}

std::string TX11ClipboardSource::PageAddress() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (data == nullptr)
        return {};
    if (data->hasFormat(QString::fromLatin1(FirefoxAddressFormat))) {
        const QString address =
            DecodeFirefoxAddress(data->data(QString::fromLatin1(FirefoxAddressFormat)));
        return SourceUrlFromUtf8(address.toStdString());
    }
    if (data->hasFormat(QString::fromLatin1(ChromiumAddressFormat))) {
        const QByteArray address = data->data(QString::fromLatin1(ChromiumAddressFormat));
        return SourceUrlFromUtf8(std::string_view(address.constData(), address.size()));
    }
    return {};
}

} // namespace snipcase
