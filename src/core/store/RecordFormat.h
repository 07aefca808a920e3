#pragma once

// The byte layout of a memo record in a category file (CP932 bytes, lines end with CR LF):
//   "!HEaDER " date TAB time TAB subject TAB window TAB url CR LF
//   each memo line CR LF
//   CR LF                       (the closing empty line)
// A deleted record carries "~HEaDER " instead; deletion overwrites that one byte in place.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase {

inline constexpr std::string_view LiveMarker = "!HEaDER ";
inline constexpr std::string_view DeletedMarker = "~HEaDER ";
inline constexpr char DeletedMarkerByte = '~';
inline constexpr std::string_view LineEnd = "\r\n";

enum class MarkerKind { None, Live, Deleted };

// Which marker the first 8 bytes of a line carry (None for shorter lines or other bytes).
MarkerKind MarkerOf(std::string_view line) noexcept;

// Whether a line may carry a marker at all, by its length and first byte: most lines of a
// category are body lines, and this rules them out without a call.
inline bool MayStartWithMarker(std::string_view line) noexcept {
    static_assert(LiveMarker.size() == DeletedMarker.size());
    return line.size() >= LiveMarker.size() &&
           (line.front() == LiveMarker.front() || line.front() == DeletedMarker.front());
}

struct MemoStamp {
    std::string Date; // "yy/mm/dd", local time
    std::string Time; // "hh:nn:ss", local time, 24-hour clock
};

// The date and time fields for the moment t, in local time.
MemoStamp StampFor(std::time_t t);

// Splits an editor's text into its lines. CR LF, a lone LF and a lone CR each end a line.
// Empty text gives no lines; a final line break ends the last line and adds no empty one
// ("a\r\n" is one line, "a\r\n\r\n" is "a" and "").
std::vector<std::string> SplitEditorLines(std::string_view text);

// The header line including its CR LF. A CR or LF inside a field is written as a blank so
// that the header stays one line.
std::string BuildHeaderLine(std::string_view date, std::string_view time, std::string_view subject,
                            std::string_view window, std::string_view url);

// The exact bytes of a new live record: header line, every line followed by CR LF, and the
// closing empty line. Fields are written as given (a TAB inside one is not escaped).
std::string BuildRecord(std::string_view date, std::string_view time, std::string_view subject,
                        std::string_view window, std::string_view url,
                        const std::vector<std::string>& lines);

// Where an editor's text comes from, which decides what becomes of its last empty line.
enum class EditorText {
    // Typed or pasted for a new memo: every line is kept, an empty last line too.
    NewMemo,
    // A record's body as the memo list shows it: the editor holds the record's closing empty
    // line as a line of its own, so one trailing empty line is dropped and saving an
    // unchanged memo keeps its body bytes.
    ShownRecord,
};

// The exact bytes of a new live record whose memo is an editor's text (CP932): the header
// line, every line of the text followed by CR LF, and the closing empty line. The text is
// split as SplitEditorLines splits it, in one pass over it; the editor ends each of its lines
// with CR LF, so a new memo's text is written as it stands.
std::string BuildEditorRecord(std::string_view date, std::string_view time,
                              std::string_view subject, std::string_view window,
                              std::string_view url, std::string_view text, EditorText from);

// A new record whose memo text arrives as UTF-8 in pieces (standard input read in blocks): the
// bytes BuildRecord(date, time, subject, window, url, SplitEditorLines(Utf8ToCp932(text)))
// gives for the whole text, built in one buffer without another copy of the text.
class Utf8RecordBuilder final {
public:
    Utf8RecordBuilder(std::string_view date, std::string_view time, std::string_view subject,
                      std::string_view window, std::string_view url);
    // Room for a text of about that many bytes, so that the record is not moved while it grows.
    void Reserve(std::size_t textBytes);
    // Takes the front of piece and returns how many bytes it took; see Utf8ToCp932Piece for the
    // bytes it leaves and for last.
    std::size_t Append(std::string_view piece, bool last);
    // The whole record, once the text has ended: the last line's CR LF if the text did not end
    // with a line break, then the closing empty line.
    std::string Finish() &&;

private:
    std::string record_;
    std::string converted_; // one piece in CP932
    bool lineOpen_ = false; // bytes since the last line break
    bool afterCr_ = false;  // the last byte was a CR: an LF right after it ends no other line
};

} // namespace snipcase
