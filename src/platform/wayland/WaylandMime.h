#pragma once

// Which of a Wayland clipboard offer's MIME types are read, and how their bytes become the
// clipboard text and the page address the X11 source gives from the same formats.

#include <string>
#include <string_view>
#include <vector>

namespace snipcase::wayland {

inline constexpr std::string_view Utf8TextMime = "text/plain;charset=utf-8";
inline constexpr std::string_view Utf8StringMime = "UTF8_STRING";
inline constexpr std::string_view PlainTextMime = "text/plain";
inline constexpr std::string_view FirefoxAddressMime = "text/x-moz-url-priv";
inline constexpr std::string_view ChromiumAddressMime = "chromium/x-source-url";

// The type to read the text from: UTF-8 by name first, then UTF8_STRING (XWayland's owners),
// then text/plain (taken as UTF-8, as Wayland clients write it). Empty when the offer has no
// text.
std::string ChooseTextMime(const std::vector<std::string>& offered);

// The type a browser published the page address in (Firefox's, else Chromium's); empty when
// there is none.
std::string ChooseAddressMime(const std::vector<std::string>& offered);

// The bytes read in an address type -> the address field's text (CP932, first line, at most
// MaxSourceUrlBytes; see SourceUrlFromUtf8). Firefox writes UTF-16LE without a byte-order mark;
// a mark and UTF-8 are tolerated.
std::string AddressFromBytes(std::string_view mime, std::string_view bytes);

} // namespace snipcase::wayland
