#pragma once

// Which stored addresses the memo list hands to the desktop. An address comes from a category
// file that may have been shared or edited, so only web and file addresses are opened: http,
// https and ftp as they are; an address without a scheme (also the host:port/... form) as
// http; a file: address only when it names an existing regular file that is neither
// executable nor a desktop entry. Anything else (another scheme, javascript:, a Windows path)
// is refused.

#include <string>
#include <string_view>

namespace snipcase {

struct BrowserTarget {
    bool Ok = false;
    bool LocalFile = false; // Target is a local path (from a file: address), else a URL
    std::string Target;     // UTF-8
};

// address: the record's stored URL in UTF-8.
BrowserTarget BrowserTargetFor(std::string_view address);

} // namespace snipcase
