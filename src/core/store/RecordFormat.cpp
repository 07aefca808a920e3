#include "core/store/RecordFormat.h"

#include "core/text/Cp932.h"

#include <algorithm>
#include <cstdio>

namespace snipcase {

MarkerKind MarkerOf(std::string_view line) noexcept {
    if (line.size() < LiveMarker.size())
        return MarkerKind::None;
    const std::string_view head = line.substr(0, LiveMarker.size());
    if (head == LiveMarker)
        return MarkerKind::Live;
    if (head == DeletedMarker)
        return MarkerKind::Deleted;
    return MarkerKind::None;
}

MemoStamp StampFor(std::time_t t) {
    std::tm local{};
    if (::localtime_r(&t, &local) == nullptr)
        local = std::tm{};
    char date[40];
    char time[40];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", ((local.tm_year + 1900) % 100 + 100) % 100,
                  local.tm_mon + 1, local.tm_mday);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return MemoStamp{date, time};
}

std::vector<std::string> SplitEditorLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

namespace {

// A CR or LF inside a field would end the header line early and turn the rest of it into a
// memo line (an X11 window title may hold a line break); such bytes are written as blanks.
// A TAB is kept: readers split fields at it, as they always have.
void AppendField(std::string& line, std::string_view field) {
    const std::size_t from = line.size();
    line.append(field);
    for (std::size_t i = from; i < line.size(); ++i)
        if (line[i] == '\r' || line[i] == '\n')
            line[i] = ' ';
}

} // namespace

std::string BuildHeaderLine(std::string_view date, std::string_view time, std::string_view subject,
                            std::string_view window, std::string_view url) {
    std::string line;
    line.reserve(LiveMarker.size() + date.size() + time.size() + subject.size() + window.size() +
                 url.size() + 6);
    line.append(LiveMarker);
    AppendField(line, date);
    line.append(1, '\t');
    AppendField(line, time);
    line.append(1, '\t');
    AppendField(line, subject);
    line.append(1, '\t');
    AppendField(line, window);
    line.append(1, '\t');
    AppendField(line, url);
    line.append(LineEnd);
    return line;
}

std::string BuildRecord(std::string_view date, std::string_view time, std::string_view subject,
                        std::string_view window, std::string_view url,
                        const std::vector<std::string>& lines) {
    std::string record = BuildHeaderLine(date, time, subject, window, url);
    for (const std::string& line : lines)
        record.append(line).append(LineEnd);
    record.append(LineEnd);
    return record;
}

std::string BuildEditorRecord(std::string_view date, std::string_view time,
                              std::string_view subject, std::string_view window,
                              std::string_view url, std::string_view text, EditorText from) {
    std::string record = BuildHeaderLine(date, time, subject, window, url);
    record.reserve(record.size() + text.size() + 2 * LineEnd.size());
    std::size_t lastLine = record.size(); // where the last line written starts
    bool lastEmpty = false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        lastLine = record.size();
        lastEmpty = end == start;
        record.append(text.substr(start, end - start)).append(LineEnd);
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++start;
    }
    if (from == EditorText::ShownRecord && lastEmpty)
        record.resize(lastLine);
    record.append(LineEnd);
    return record;
}

Utf8RecordBuilder::Utf8RecordBuilder(std::string_view date, std::string_view time,
                                     std::string_view subject, std::string_view window,
                                     std::string_view url)
    : record_(BuildHeaderLine(date, time, subject, window, url)) {}

void Utf8RecordBuilder::Reserve(std::size_t textBytes) {
    // Line ends may grow from LF to CR LF: a little room over the text's own size.
    record_.reserve(record_.size() + textBytes + textBytes / 16 + 2 * LineEnd.size());
}

std::size_t Utf8RecordBuilder::Append(std::string_view piece, bool last) {
    converted_.clear();
    const std::size_t taken = Utf8ToCp932Piece(piece, last, converted_);
    // CP932 trail bytes are never CR or LF, so line breaks are found byte by byte.
    const char* p = converted_.data();
    const char* const end = p + converted_.size();
    if (p < end) {
        if (afterCr_ && *p == '\n')
            ++p;
        afterCr_ = false;
    }
    while (p < end) {
        const char* q = p;
        while (q < end && *q != '\r' && *q != '\n')
            ++q;
        if (q > p) {
            record_.append(p, q);
            lineOpen_ = true;
        }
        if (q == end)
            break;
        record_.append(LineEnd);
        lineOpen_ = false;
        if (*q == '\r') {
            if (q + 1 == end)
                afterCr_ = true;
            else if (q[1] == '\n')
                ++q;
        }
        p = q + 1;
    }
    return taken;
}

std::string Utf8RecordBuilder::Finish() && {
    if (lineOpen_)
        record_.append(LineEnd);
    record_.append(LineEnd);
    return std::move(record_);
}

} // namespace snipcase
