// The fast matcher against the reference model on arbitrary bytes: same result on every input.
// Input: one byte of switches, one byte of keyword length, the keyword, then the text.
#include "core/search/Matcher.h"
#include "tests/core/MatcherReference.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const snipcase::MatchSwitches switches = data[0] & 0x0F;
    const std::size_t keywordLength = std::min<std::size_t>(data[1] % 32, size - 2);
    // Exact-size copies so that a read past either end is caught.
    const std::string keyword(reinterpret_cast<const char*>(data + 2), keywordLength);
    const std::string text(reinterpret_cast<const char*>(data + 2 + keywordLength),
                           size - 2 - keywordLength);
    const snipcase::MatchResult fast = snipcase::MatchText(text, keyword, switches);
    const snipcase::MatchResult slow = snipcase::reference::Match(text, keyword, switches);
    if (!(fast == slow))
        std::abort();
    if (fast.found && (fast.start + fast.length > text.size() || fast.length == 0))
        std::abort();
    return 0;
}
