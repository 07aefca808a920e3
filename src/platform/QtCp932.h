#pragma once

// The one crossing between the program's CP932 byte strings and Qt's strings, for widgets,
// the clipboard and every message built from a name or field.

#include <QString>

#include <string>
#include <string_view>

namespace snipcase {

// CP932 -> QString. Bytes that are not valid CP932 become U+FFFD.
QString FromCp932(std::string_view cp932);

// QString -> CP932. A character CP932 cannot hold becomes "?".
std::string ToCp932(const QString& text);

} // namespace snipcase
