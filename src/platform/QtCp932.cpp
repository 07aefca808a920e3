#include "platform/QtCp932.h"

#include "core/text/Cp932.h"

namespace snipcase {

// Straight between CP932 and UTF-16: no UTF-8 copy of a text that may run to a hundred
// megabytes on its way in or out.
QString FromCp932(std::string_view cp932) {
    QString text(static_cast<qsizetype>(cp932.size()), Qt::Uninitialized);
    const std::size_t units = Cp932ToUtf16(cp932, reinterpret_cast<char16_t*>(text.data()));
    text.truncate(static_cast<qsizetype>(units));
    return text;
}

std::string ToCp932(const QString& text) {
    std::string cp932;
    AppendUtf16AsCp932(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                           static_cast<std::size_t>(text.size())),
                       cp932);
    return cp932;
}

} // namespace snipcase
