#include "core/capture/SourceCapture.h"

#include "core/text/Cp932.h"

#include <utility>

namespace snipcase {

namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

std::string SourceTitleFromUtf8(std::string_view utf8Title) {
    // Convert first, then cut: the limit is in CP932 bytes.
    const std::string cp932 = Utf8ToCp932(utf8Title);
    return std::string(CutToBytes(cp932, MaxSourceTitleBytes));
}

std::string SourceUrlFromUtf8(std::string_view utf8Address) {
    // Browsers may put the page title on further lines; the address is the first line.
    const std::size_t lineEnd = utf8Address.find_first_of("\r\n");
    const std::string_view firstLine = TrimBytes(utf8Address.substr(0, lineEnd));
    const std::string cp932 = Utf8ToCp932(firstLine);
    return std::string(CutToBytes(cp932, MaxSourceUrlBytes));
}

bool IsBrowserTitle(std::string_view cp932Title) {
    for (const std::string_view browser : BrowserTitles) {
        if (Contains(cp932Title, browser))
            return true;
    }
    return false;
}

bool IsHiddenBrowserTitle(std::string_view cp932Title) {
    return Contains(cp932Title, "Hidden") || Contains(cp932Title, "NetscapeSlaveWindow");
}

TSourceCapture CaptureSource(std::string title, std::string address) {
    TSourceCapture capture;
    capture.Title = std::move(title);
    const bool browser = IsBrowserTitle(capture.Title) || !address.empty();
    if (!browser)
        return capture;
    if (IsHiddenBrowserTitle(capture.Title)) {
        capture.Stopped = true;
        return capture;
    }
    capture.Url = std::move(address);
    return capture;
}

} // namespace snipcase
