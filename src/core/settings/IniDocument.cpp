#include "core/settings/IniDocument.h"

#include "core/text/Cp932.h"

namespace snipcase {

namespace {

// The blanks the system skips around names and values; 0x1A is the old end-of-file mark.
bool IsIniBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1A';
}

std::string_view Trim(std::string_view text) noexcept {
    return TrimBytesIf(text, IsIniBlank);
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && UpperCp932(a) == UpperCp932(b);
}

// "[name]" with blanks allowed around and inside the brackets; text after the last "]"
// is ignored. The "]" is searched character by character: 0x5D can be a trail byte.
std::optional<std::string_view> SectionName(std::string_view line) {
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    std::optional<std::size_t> close;
    for (std::size_t i = 1; i < text.size(); i += CharLength(text, i))
        if (text[i] == ']')
            close = i;
    if (!close)
        return std::nullopt;
    return Trim(text.substr(1, *close - 1));
}

struct KeyLine {
    std::string_view Name;
    std::string_view Value;
};

// "name = value"; "=" (0x3D) is never a trail byte, so the first one is the separator.
std::optional<KeyLine> ParseKeyLine(std::string_view line) {
    if (SectionName(line))
        return std::nullopt;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    std::string_view value = Trim(line.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return KeyLine{Trim(line.substr(0, eq)), value};
}

} // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument doc;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t lf = bytes.find('\n', pos);
        if (lf == std::string_view::npos) {
            doc.lines_.push_back({std::string(bytes.substr(pos)), ""});
            break;
        }
        std::size_t end = lf;
        if (end > pos && bytes[end - 1] == '\r')
            --end;
        doc.lines_.push_back({std::string(bytes.substr(pos, end - pos)),
                              std::string(bytes.substr(end, lf + 1 - end))});
        pos = lf + 1;
    }
    return doc;
}

std::string IniDocument::Serialize() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.Text;
        out += line.End;
    }
    return out;
}

std::optional<IniDocument::Range> IniDocument::FindSection(std::string_view section) const {
    std::optional<Range> found;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i].Text);
        if (!name)
            continue;
        if (found) {
            found->Last = i;
            return found;
        }
        if (SameName(*name, section))
            found = Range{i, i + 1, lines_.size()};
    }
    return found;
}

std::optional<std::size_t> IniDocument::FindKey(const Range& range, std::string_view key) const {
    for (std::size_t i = range.First; i < range.Last; ++i) {
        const auto kv = ParseKeyLine(lines_[i].Text);
        if (kv && SameName(kv->Name, key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
    const auto range = FindSection(section);
    if (!range)
        return std::nullopt;
    const auto index = FindKey(*range, key);
    if (!index)
        return std::nullopt;
    return std::string(ParseKeyLine(lines_[*index].Text)->Value);
}

void IniDocument::InsertLine(std::size_t at, std::string text) {
    if (at > 0 && lines_[at - 1].End.empty())
        lines_[at - 1].End = "\r\n";
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), "\r\n"});
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    const auto range = FindSection(section);
    if (!range) {
        if (!lines_.empty() && !Trim(lines_.back().Text).empty())
            InsertLine(lines_.size(), ""); // a blank line between sections, as the system writes
        InsertLine(lines_.size(), "[" + std::string(section) + "]");
        InsertLine(lines_.size(), std::string(key) + "=" + std::string(value));
        return;
    }
    if (const auto index = FindKey(*range, key)) {
        Line& line = lines_[*index];
        const std::string name(ParseKeyLine(line.Text)->Name);
        line.Text = name + "=" + std::string(value);
        line.End = "\r\n";
        return;
    }
    std::size_t at = range->First;
    for (std::size_t i = range->First; i < range->Last; ++i)
        if (!Trim(lines_[i].Text).empty())
            at = i + 1;
    InsertLine(at, std::string(key) + "=" + std::string(value));
}

bool IniDocument::IsWritableValue(std::string_view value) noexcept {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

} // namespace snipcase
