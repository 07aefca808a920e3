#include "core/store/RecordFormat.h"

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

} // namespace snipcase
