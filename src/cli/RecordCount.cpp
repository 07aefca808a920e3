#include "cli/RecordCount.h"

#include "core/store/LineReader.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordFormat.h"

#include <cstring>
#include <optional>

namespace snipcase::cli {
namespace {

// The scanner's header rule: a marker in the first 8 bytes, and field 2 of the text (cut at
// its first NUL) at most 8 bytes long.
MarkerKind AcceptedMarker(std::string_view text) {
    const MarkerKind kind = MarkerOf(text); // a NUL among the first 8 bytes never matches
    if (kind == MarkerKind::None)
        return kind;
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        text =
            text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
    const std::size_t tab = text.find('\t');
    if (tab == std::string_view::npos)
        return kind;
    const std::size_t next = text.find('\t', tab + 1);
    const std::size_t timeLength =
        (next == std::string_view::npos ? text.size() : next) - (tab + 1);
    return timeLength <= 8 ? kind : MarkerKind::None;
}

} // namespace

CountResult CountLiveRecords(const std::filesystem::path& path) {
    CountResult result;
    const std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    if (!file) {
        result.Message = IoErrorMessage(path);
        return result;
    }
    LineReader reader(*file);
    RuleLine line;
    while (reader.Next(line))
        if (!line.IsPiece && AcceptedMarker(line.Text) == MarkerKind::Live)
            ++result.Count;
    if (reader.Failed()) {
        result.Message = IoErrorMessage(path);
        result.Count = 0;
        return result;
    }
    result.Ok = true;
    return result;
}

} // namespace snipcase::cli
