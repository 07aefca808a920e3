#include "core/report/BrowserAddress.h"

#include "core/text/Cp932.h"
#include "core/text/Hex.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace snipcase {

namespace {

std::string Lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of a scheme before ':' (RFC 3986 letters), or 0 when the text has none.
std::size_t SchemeLength(std::string_view text) {
    if (text.empty() || !IsAlpha(text.front()))
        return 0;
    std::size_t i = 1;
    while (i < text.size() && (IsAlpha(text[i]) || IsDigit(text[i]) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.'))
        ++i;
    return i < text.size() && text[i] == ':' ? i : 0;
}

// "host:8080", "host:8080/page": what looks like a scheme is a host with a port.
bool IsHostPort(std::string_view text, std::size_t colon) {
    std::size_t i = colon + 1;
    const std::size_t digitsFrom = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    if (i == digitsFrom)
        return false;
    return i == text.size() || text[i] == '/' || text[i] == '?' || text[i] == '#';
}

std::string PercentDecode(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexDigitValue(text[i + 1]);
            const int low = HexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                result.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        result.push_back(text[i]);
    }
    return result;
}

bool EndsWithDesktop(const std::string& path) {
    const std::string lower = Lower(path);
    constexpr std::string_view Suffix = ".desktop";
    return lower.size() >= Suffix.size() &&
           lower.compare(lower.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

BrowserTarget FileTarget(std::string_view rest) {
    // file:///path or file://localhost/path; another host is not a local file.
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return {};
        const std::string host = Lower(rest.substr(0, slash));
        if (!host.empty() && host != "localhost")
            return {};
        rest.remove_prefix(slash);
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    const std::string path = PercentDecode(rest);
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
        return {};
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 || EndsWithDesktop(path))
        return {};
    return {true, true, path};
}

} // namespace

BrowserTarget BrowserTargetFor(std::string_view address) {
    address = TrimBytes(address);
    // A backslash marks a Windows path ("C:\\...", "\\\\server\\share"), never an address.
    if (address.empty() || address.find('\\') != std::string_view::npos)
        return {};
    const std::size_t scheme = SchemeLength(address);
    if (scheme == 0 || IsHostPort(address, scheme)) {
        if (address.front() == '/' && address.substr(0, 2) != "//")
            return {}; // a local path is not a web address
        const std::string prefix = address.substr(0, 2) == "//" ? "http:" : "http://";
        return {true, false, prefix + std::string(address)};
    }
    const std::string name = Lower(address.substr(0, scheme));
    if (name == "http" || name == "https" || name == "ftp")
        return {true, false, std::string(address)};
    if (name == "file")
        return FileTarget(address.substr(scheme + 1));
    return {};
}

} // namespace snipcase
