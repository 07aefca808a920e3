#include "platform/wayland/WaylandMime.h"

#include "core/capture/SourceCapture.h"

#include <QString>

#include <algorithm>
#include <array>

namespace snipcase::wayland {

namespace {

std::string FirstOffered(const std::vector<std::string>& offered,
                         std::initializer_list<std::string_view> wanted) {
    for (const std::string_view mime : wanted) {
        if (std::find(offered.begin(), offered.end(), mime) != offered.end())
            return std::string(mime);
    }
    return {};
}

std::string FirefoxAddressToUtf8(std::string_view bytes) {
    if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes.find('\0') != std::string_view::npos) {
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size() / 2));
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text.toStdString();
    }
    return std::string(bytes);
}

} // namespace

std::string ChooseTextMime(const std::vector<std::string>& offered) {
    return FirstOffered(offered, {Utf8TextMime, Utf8StringMime, PlainTextMime});
}

std::string ChooseAddressMime(const std::vector<std::string>& offered) {
    return FirstOffered(offered, {FirefoxAddressMime, ChromiumAddressMime});
}

std::string AddressFromBytes(std::string_view mime, std::string_view bytes) {
    if (mime == FirefoxAddressMime)
        return SourceUrlFromUtf8(FirefoxAddressToUtf8(bytes));
    return SourceUrlFromUtf8(bytes);
}

} // namespace snipcase::wayland
