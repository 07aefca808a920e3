#include "platform/QtCp932.h"

#include "core/text/Cp932.h"

namespace snipcase {

QString FromCp932(std::string_view cp932) {
    return QString::fromStdString(Cp932ToUtf8(cp932));
}

std::string ToCp932(const QString& text) {
    return Utf8ToCp932(text.toStdString());
}

} // namespace snipcase
