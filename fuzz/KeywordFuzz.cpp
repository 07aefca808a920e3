// The keyword splitter on arbitrary bytes: unbalanced quotes, lone lead bytes at the end.
#include "core/search/Keywords.h"
#include "core/text/Cp932.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t total = 0;
    for (const std::string& keyword : snipcase::SplitKeywords(text))
        total += keyword.size();
    // Keywords never hold more bytes than the text (a doubled quote gives one byte).
    if (total > size)
        std::abort();
    for (const std::string& keyword : snipcase::SearchKeywords(text)) {
        if (keyword.empty() || snipcase::TrimBytes(keyword).size() != keyword.size())
            std::abort();
    }
    return 0;
}
