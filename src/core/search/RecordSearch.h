#pragma once

// Searching the memos of one narrowing level. A memo's searched text is its whole stored
// form: the bytes from HeaderPos up to EndPos, header line included, searched as one text
// (a match may span any of its lines). A memo is a hit when any keyword occurs in it.

#include "core/search/Matcher.h"
#include "core/store/CategoryScanner.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase {

// Whether keyword occurs in one memo's bytes.
bool RecordContains(std::string_view recordBytes, const PreparedKeyword& keyword);
bool RecordContains(std::string_view recordBytes, std::string_view keyword, MatchSwitches switches);

// The keywords of one search, each prepared once for the search's switches.
class PreparedSearch final {
public:
    PreparedSearch(const std::vector<std::string>& keywords, MatchSwitches switches);
    bool Hits(std::string_view recordBytes) const;
    bool Empty() const noexcept { return keywords_.empty(); }

private:
    std::vector<PreparedKeyword> keywords_;
};

struct LevelSearchResult {
    bool Ok = false;     // false: the file could not be opened or read
    std::string Message; // path + "のI/Oエラー" on failure
    TLevelList Hits;     // the entries of the level that hit, in the level's order
};

struct [[nodiscard]] EntrySearchResult {
    bool Ok = false;               // false: cancelled, or the file could not be opened or read
    bool Cancelled = false;        // progress stopped the scan; nothing else is set
    std::string Message;           // path + "のI/Oエラー" on an I/O failure
    std::vector<std::size_t> Hits; // positions in entries that hit, ascending
};

// Reads the given record ranges of the category file (Read mode, others may read) in large
// blocks taken in file order, and tests each with search. It needs nothing but the ranges, so
// it may run on any thread while the list they came from is painted. An empty range is no
// hit; a range reaching past the end of a file that has shrunk is searched as far as it goes.
// progress, when given, hears the bytes of the ranges done of their total (first once the file
// is open) and may stop the scan.
EntrySearchResult SearchEntries(const std::filesystem::path& path,
                                const std::vector<RecordSpan>& entries,
                                const PreparedSearch& search, const ScanProgress& progress = {});

// Reads the records of level from the category file (Read mode, others may read) in large
// blocks taken in file order, and tests each with search. A record whose range is empty is no
// hit; a range reaching past the end of a file that has shrunk is searched as far as it goes.
LevelSearchResult SearchLevel(const std::filesystem::path& path, const TReportList& records,
                              const TLevelList& level, const PreparedSearch& search);

// The live records of a whole file searched in the one pass that finds them
// (CountLiveRecords): the number of records that hit, for counting hits in a large file
// without building the index.
struct [[nodiscard]] FileHitCount {
    bool Ok = false;
    std::string Message; // path + "のI/Oエラー" on failure
    std::size_t HitCount = 0;
};
FileHitCount CountHitsInFile(const std::filesystem::path& path, const PreparedSearch& search);

} // namespace snipcase
