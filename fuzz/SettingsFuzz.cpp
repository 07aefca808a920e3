// The settings reader on arbitrary bytes. Properties:
//  - reading never fails and writing back an unchanged file gives the same bytes;
//  - setting one key makes exactly that key read back as the value, leaves every other probed
//    key as it was, and survives writing out and reading in again;
//  - every value the number rules accept formats back to the same number.
#include "core/settings/IniDocument.h"
#include "core/settings/IniValues.h"
#include "core/text/Cp932.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace snipcase;

namespace {

// Names made of letters, digits and a double-byte character whose trail byte is "]".
std::string MakeName(FuzzedDataProvider& fdp) {
    static const char* const pieces[] = {"a", "B", "k", "1", "Options", "Report", "\x83\x5D"};
    std::string name;
    const int count = fdp.ConsumeIntegralInRange(1, 3);
    for (int i = 0; i < count; ++i)
        name += pieces[fdp.ConsumeIntegralInRange<std::size_t>(0, std::size(pieces) - 1)];
    return name;
}

// A value that reads back unchanged: one line, no blanks at the ends, no enclosing quotes.
std::string MakeValue(FuzzedDataProvider& fdp) {
    std::string value = fdp.ConsumeRandomLengthString(40);
    std::string clean;
    for (const char c : value)
        if (c != '\r' && c != '\n' && c != '\0')
            clean += c;
    while (!clean.empty() && static_cast<unsigned char>(clean.front()) <= ' ')
        clean.erase(clean.begin());
    while (!clean.empty() && static_cast<unsigned char>(clean.back()) <= ' ')
        clean.pop_back();
    if (clean.size() >= 2 && (clean.front() == '"' || clean.front() == '\''))
        clean.insert(clean.begin(), 'v');
    return clean;
}

void CheckNumbers(const IniDocument& doc, const std::vector<std::string>& sections,
                  const std::vector<std::string>& keys) {
    for (const auto& s : sections)
        for (const auto& k : keys)
            if (const auto text = doc.Get(s, k))
                if (const auto value = ParseIniInteger(*text))
                    if (ParseIniInteger(FormatIniInteger(*value)) != value)
                        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    const std::string section = MakeName(fdp);
    const std::string key = MakeName(fdp);
    const std::string value = MakeValue(fdp);
    const std::string file = fdp.ConsumeRemainingBytesAsString();

    IniDocument doc = IniDocument::Parse(file);
    if (doc.Serialize() != file)
        std::abort();

    const std::vector<std::string> sections = {section, "Options", "report", "FILES", "a", "B"};
    const std::vector<std::string> keys = {key, "HotKeyChar", "colwidth1", "LastName", "a", "k"};
    CheckNumbers(doc, sections, keys);
    std::vector<std::optional<std::string>> before;
    for (const auto& s : sections)
        for (const auto& k : keys)
            before.push_back(doc.Get(s, k));

    doc.Set(section, key, value);
    const IniDocument again = IniDocument::Parse(doc.Serialize());
    if (again.Serialize() != doc.Serialize())
        std::abort();
    std::size_t i = 0;
    for (const auto& s : sections) {
        for (const auto& k : keys) {
            const bool target =
                UpperCp932(s) == UpperCp932(section) && UpperCp932(k) == UpperCp932(key);
            const auto now = again.Get(s, k);
            if (target ? now != value : now != before[i])
                std::abort();
            ++i;
        }
    }
    return 0;
}
