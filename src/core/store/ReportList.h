#pragma once

// The record index of one category file, kept compact: a category of a million memos must
// fit in memory beside the program. Each record costs one 48-byte entry; its five header
// texts (Date, Time, Subject, Window, URL) lie back to back in text chunks. A large index
// lives in whole 2 MiB blocks and chunks that the kernel may back with huge pages
// (LargeMemory.h): filling it costs few page faults, and past its first block a growing index
// never copies itself (no vector doubling sets the peak). A small one starts in small pieces
// that double up to that size. The texts of a record never move while the list grows; a
// built list gives back the unused ends of its last block and chunk (ShrinkToFit).

#include "core/store/LargeMemory.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase {

// One record held by value: for building a list, for a record being edited, and for tests.
struct TReportRecord {
    std::int32_t No = 0;        // display number: 1 for the oldest .. count for the newest
    std::int64_t HeaderPos = 0; // offset of the marker
    std::int64_t BodyPos = 0;   // first byte after the header line's line end
    std::int64_t EndPos = -1;   // next accepted header line (live or deleted), or file length
    bool Marked = false;
    std::string Subject; // header field 3
    std::string Window;  // header field 4
    std::string URL;     // header field 5
    std::string Date;    // up to 8 bytes after the marker in field 1
    std::string Time;    // field 2, at most 8 bytes
    // RecordDigest of the bytes after the marker up to EndPos, as read when the index was
    // built: a change writes to the offsets only while those bytes are still there.
    std::uint32_t Digest = 0;
};

// One record of a TReportList as the readers see it, with the field names of TReportRecord.
// The texts point into the list and stay valid until the list is cleared or destroyed (a
// Replace adds new texts and leaves the old ones where they are).
struct ReportRecordView {
    std::int32_t No = 0;
    std::int64_t HeaderPos = 0;
    std::int64_t BodyPos = 0;
    std::int64_t EndPos = -1;
    bool Marked = false;
    std::string_view Subject;
    std::string_view Window;
    std::string_view URL;
    std::string_view Date;
    std::string_view Time;
    std::uint32_t Digest = 0;

    ReportRecordView() = default;
    // A view of a record held by value (which must outlive the view).
    // Implicit, as std::string converts to std::string_view.
    ReportRecordView(const TReportRecord& r) // NOLINT(google-explicit-constructor)
        : No(r.No), HeaderPos(r.HeaderPos), BodyPos(r.BodyPos), EndPos(r.EndPos), Marked(r.Marked),
          Subject(r.Subject), Window(r.Window), URL(r.URL), Date(r.Date), Time(r.Time),
          Digest(r.Digest) {}

    TReportRecord ToRecord() const;
};

class TReportList final {
public:
    TReportList() = default;
    TReportList(std::initializer_list<TReportRecord> records);
    explicit TReportList(const std::vector<TReportRecord>& records);
    TReportList(const TReportList& other);
    TReportList& operator=(const TReportList& other);
    TReportList(TReportList&&) noexcept = default;
    TReportList& operator=(TReportList&&) noexcept = default;
    ~TReportList() = default;

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    void clear() noexcept;

    ReportRecordView operator[](std::size_t index) const noexcept;
    // Before the record at level[i] is read in a walk through a sorted level, which reads the
    // records in no order: asks the processor to fetch the entries and texts of the records a
    // few places further on, to hide the memory's latency. Indexes beyond the list are skipped.
    template <typename Level> void PrefetchAhead(const Level& level, std::size_t i) const noexcept {
        constexpr std::size_t entriesAhead = 16;
        constexpr std::size_t textsAhead = 8; // their entries were fetched 8 places ago
        if (i + entriesAhead < level.size() && level[i + entriesAhead] < size_)
            __builtin_prefetch(&At(level[i + entriesAhead]));
        if (i + textsAhead < level.size() && level[i + textsAhead] < size_)
            __builtin_prefetch(TextsOf(At(level[i + textsAhead])));
    }
    ReportRecordView at(std::size_t index) const; // throws std::out_of_range
    ReportRecordView back() const noexcept { return (*this)[size_ - 1]; }

    // Appends a record; returns its index. A header line of 2 GiB or more (BodyPos far beyond
    // HeaderPos) cannot be held and throws std::length_error.
    std::size_t Append(std::int64_t headerPos, std::int64_t bodyPos, std::int64_t endPos,
                       std::string_view date, std::string_view time, std::string_view subject,
                       std::string_view window, std::string_view url);
    std::size_t push_back(const TReportRecord& record);

    void SetNo(std::size_t index, std::int32_t no) noexcept;
    void SetEndPos(std::size_t index, std::int64_t endPos) noexcept;
    void SetDigest(std::size_t index, std::uint32_t digest) noexcept;
    // Returns whether the mark changed.
    bool SetMarked(std::size_t index, bool marked) noexcept;
    // Puts record in place of the entry (after a save moved it to a new copy in the file).
    void Replace(std::size_t index, const TReportRecord& record);

    // Appends the records of other (built apart, by another thread) after this list's, in
    // their order, and leaves other empty, with its entry blocks for a next fill. Texts that
    // lie in other's first chunk alone are copied, and other keeps that chunk too; texts that
    // filled chunks stay where they lie: those chunks become this list's, and the unused end of
    // the chunk this list's texts went into until then goes back.
    void AppendTaking(TReportList& other);
    // Empties the list but keeps its entry blocks and text chunks for a next fill of about the
    // same size (a scan's part after part); ShrinkToFit gives back what that fill leaves.
    void ClearKeepingMemory() noexcept;
    // Gives a list that will grow large a whole first block and chunk, so that it is filled
    // in memory with few page faults instead of through the small sizes that double.
    void ReserveLarge();

    // Gives back the unused end of the last entry block and of the last text chunk, once a
    // list is built: up to a block and a chunk, which in a small category would outweigh its
    // records. Later appends grow them again. Views taken before are no longer valid.
    void ShrinkToFit();

    // Bytes the list holds in its entry blocks and text chunks (allocated, not only used).
    std::size_t MemoryBytes() const noexcept;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = ReportRecordView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ReportRecordView;

        const_iterator() = default;
        const_iterator(const TReportList* list, std::size_t index) : list_(list), index_(index) {}
        ReportRecordView operator*() const noexcept { return (*list_)[index_]; }
        ReportRecordView operator[](difference_type n) const noexcept {
            return (*list_)[static_cast<std::size_t>(static_cast<difference_type>(index_) + n)];
        }
        const_iterator& operator++() noexcept { return ++index_, *this; }
        const_iterator operator++(int) noexcept { return {list_, index_++}; }
        const_iterator& operator--() noexcept { return --index_, *this; }
        const_iterator operator--(int) noexcept { return {list_, index_--}; }
        const_iterator& operator+=(difference_type n) noexcept {
            index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) noexcept { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) noexcept {
            return it += n;
        }
        friend const_iterator operator+(difference_type n, const_iterator it) noexcept {
            return it += n;
        }
        friend const_iterator operator-(const_iterator it, difference_type n) noexcept {
            return it -= n;
        }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept {
            return a.index_ == b.index_;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) noexcept {
            return a.index_ <=> b.index_;
        }

    private:
        const TReportList* list_ = nullptr;
        std::size_t index_ = 0;
    };
    const_iterator begin() const noexcept { return {this, 0}; }
    const_iterator end() const noexcept { return {this, size_}; }

private:
    struct Entry {
        std::int64_t HeaderPos;
        std::int64_t EndPos;
        std::uint32_t Chunk; // text chunk holding Date, Time, Subject, Window, URL in a row
        std::uint32_t SubjectLength;
        std::uint32_t WindowLength;
        std::uint32_t UrlLength;
        std::int32_t No;
        std::int32_t BodyOffset; // BodyPos - HeaderPos: the header line's length
        std::uint32_t Digest;
        // Where Date starts in the chunk (below ChunkBytes: a text larger than a chunk has a
        // chunk of its own and starts at 0); Date and Time hold at most 8 bytes each.
        std::uint32_t Offset : 21;
        std::uint32_t DateLength : 4;
        std::uint32_t TimeLength : 4;
        std::uint32_t Marked : 1;
    };
    static_assert(sizeof(Entry) == 48);

    struct Chunk {
        LargeArray<char> Bytes;
        std::size_t Used = 0;
        std::size_t Capacity = 0;
    };
    using Block = LargeArray<Entry>;

    // A whole block fills one unit of mapped memory; only the last block may be smaller: the
    // first block of a small list, which doubles from FirstBlockEntries, or a shrunk one.
    static constexpr std::size_t EntriesPerBlock = LargeMemoryUnit / sizeof(Entry); // 43,690
    static constexpr std::size_t FirstBlockEntries = 4096;
    // Text chunks double from FirstChunkBytes up to ChunkBytes, one unit of mapped memory.
    static constexpr std::size_t ChunkBytes = LargeMemoryUnit;
    static constexpr std::size_t FirstChunkBytes = std::size_t{64} << 10;
    static constexpr std::size_t MaxStamp = 15; // what DateLength and TimeLength can hold
    static_assert(ChunkBytes <= std::size_t{1} << 21, "Entry::Offset holds offsets below 2 MiB");

    // A block of entries or a chunk's bytes: mapped when whole, else from the heap.
    static Block MakeBlock(std::size_t entries) {
        return MakeLargeArray<Entry>(entries, entries == EntriesPerBlock);
    }
    static LargeArray<char> MakeChunkBytes(std::size_t capacity) {
        return MakeLargeArray<char>(capacity, capacity == ChunkBytes);
    }

    Entry& At(std::size_t index) noexcept {
        return blocks_[index / EntriesPerBlock][index % EntriesPerBlock];
    }
    const Entry& At(std::size_t index) const noexcept {
        return blocks_[index / EntriesPerBlock][index % EntriesPerBlock];
    }
    // Adds entry at the end, growing the blocks as needed.
    void AppendEntry(const Entry& entry);
    // Stores the five texts of one record back to back; fills the text fields of entry.
    void StoreTexts(Entry& entry, std::string_view date, std::string_view time,
                    std::string_view subject, std::string_view window, std::string_view url);
    // Room for need bytes of texts in the last chunk (or a new one); sets entry's Chunk and
    // Offset.
    char* TextRoom(Entry& entry, std::size_t need);
    const char* TextsOf(const Entry& entry) const noexcept {
        return chunks_[entry.Chunk].Bytes.get() + entry.Offset;
    }
    static std::size_t TextBytes(const Entry& entry) noexcept {
        return std::size_t{entry.DateLength} + entry.TimeLength + entry.SubjectLength +
               entry.WindowLength + entry.UrlLength;
    }
    static void SetOffsets(Entry& entry, std::int64_t headerPos, std::int64_t bodyPos,
                           std::int64_t endPos);

    // Entries the list has room for: every block but the last holds EntriesPerBlock.
    std::size_t EntryCapacity() const noexcept {
        return blocks_.empty() ? 0 : (blocks_.size() - 1) * EntriesPerBlock + lastBlockEntries_;
    }

    std::vector<Block> blocks_;
    std::size_t lastBlockEntries_ = EntriesPerBlock; // room in the last block (less once shrunk)
    std::vector<Chunk> chunks_;
    std::size_t textChunk_ = 0; // the chunk texts go into; any after it are kept empty
    std::size_t size_ = 0;
};

// Indexes into a TReportList; a level of a large list is mapped (LargeMemory.h).
using TLevelList = std::vector<std::size_t, LargeAllocator<std::size_t>>;

} // namespace snipcase
