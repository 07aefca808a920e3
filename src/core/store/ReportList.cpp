#include "core/store/ReportList.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace snipcase {

TReportRecord ReportRecordView::ToRecord() const {
    TReportRecord r;
    r.No = No;
    r.HeaderPos = HeaderPos;
    r.BodyPos = BodyPos;
    r.EndPos = EndPos;
    r.Marked = Marked;
    r.Subject = std::string(Subject);
    r.Window = std::string(Window);
    r.URL = std::string(URL);
    r.Date = std::string(Date);
    r.Time = std::string(Time);
    r.Digest = Digest;
    return r;
}

TReportList::TReportList(std::initializer_list<TReportRecord> records) {
    for (const TReportRecord& r : records)
        push_back(r);
}

TReportList::TReportList(const std::vector<TReportRecord>& records) {
    for (const TReportRecord& r : records)
        push_back(r);
}

TReportList::TReportList(const TReportList& other)
    : lastBlockEntries_(other.lastBlockEntries_), textChunk_(other.textChunk_), size_(other.size_) {
    blocks_.reserve(other.blocks_.size());
    for (std::size_t b = 0; b < other.blocks_.size(); ++b) {
        const std::size_t entries =
            b + 1 == other.blocks_.size() ? other.lastBlockEntries_ : EntriesPerBlock;
        blocks_.push_back(MakeBlock(entries));
        std::memcpy(blocks_.back().get(), other.blocks_[b].get(), entries * sizeof(Entry));
    }
    chunks_.reserve(other.chunks_.size());
    for (const Chunk& chunk : other.chunks_) {
        Chunk copy;
        copy.Bytes = MakeChunkBytes(chunk.Capacity);
        std::memcpy(copy.Bytes.get(), chunk.Bytes.get(), chunk.Used);
        copy.Used = chunk.Used;
        copy.Capacity = chunk.Capacity;
        chunks_.push_back(std::move(copy));
    }
}

TReportList& TReportList::operator=(const TReportList& other) {
    if (this != &other)
        *this = TReportList(other);
    return *this;
}

void TReportList::clear() noexcept {
    blocks_.clear();
    lastBlockEntries_ = EntriesPerBlock;
    chunks_.clear();
    textChunk_ = 0;
    size_ = 0;
}

ReportRecordView TReportList::operator[](std::size_t index) const noexcept {
    const Entry& e = At(index);
    const char* text = TextsOf(e);
    ReportRecordView v;
    v.No = e.No;
    v.HeaderPos = e.HeaderPos;
    v.BodyPos = e.HeaderPos + e.BodyOffset;
    v.EndPos = e.EndPos;
    v.Marked = e.Marked != 0;
    v.Digest = e.Digest;
    v.Date = std::string_view(text, e.DateLength);
    text += e.DateLength;
    v.Time = std::string_view(text, e.TimeLength);
    text += e.TimeLength;
    v.Subject = std::string_view(text, e.SubjectLength);
    text += e.SubjectLength;
    v.Window = std::string_view(text, e.WindowLength);
    text += e.WindowLength;
    v.URL = std::string_view(text, e.UrlLength);
    return v;
}

ReportRecordView TReportList::at(std::size_t index) const {
    if (index >= size_)
        throw std::out_of_range("TReportList index out of range");
    return (*this)[index];
}

void TReportList::SetOffsets(Entry& entry, std::int64_t headerPos, std::int64_t bodyPos,
                             std::int64_t endPos) {
    const std::int64_t bodyOffset = bodyPos - headerPos;
    if (bodyOffset < std::numeric_limits<std::int32_t>::min() ||
        bodyOffset > std::numeric_limits<std::int32_t>::max())
        throw std::length_error("record header line too long for the index");
    entry.HeaderPos = headerPos;
    entry.EndPos = endPos;
    entry.BodyOffset = static_cast<std::int32_t>(bodyOffset);
}

char* TReportList::TextRoom(Entry& entry, std::size_t need) {
    // A chunk takes texts while it has room and its end lies below ChunkBytes (an offset must
    // fit the entry); kept empty chunks after it (ClearKeepingMemory) are filled next.
    const auto fits = [need](const Chunk& c) {
        return c.Capacity - c.Used >= need && c.Used < ChunkBytes;
    };
    while (textChunk_ < chunks_.size() && !fits(chunks_[textChunk_]))
        ++textChunk_;
    if (textChunk_ == chunks_.size()) {
        if (chunks_.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("record index too large");
        // A text larger than a chunk gets a chunk of its own; the rest of the last chunk
        // (less than one header line) stays unused.
        Chunk chunk;
        const std::size_t grown =
            chunks_.empty() ? FirstChunkBytes
                            : std::clamp(chunks_.back().Capacity * 2, FirstChunkBytes, ChunkBytes);
        // A chunk of a mapped size is made a whole one, which occupies the same.
        chunk.Capacity = std::max(need, grown >= LargeMemoryFrom ? ChunkBytes : grown);
        chunk.Bytes = MakeChunkBytes(chunk.Capacity);
        chunks_.push_back(std::move(chunk));
    }
    Chunk& chunk = chunks_[textChunk_];
    entry.Chunk = static_cast<std::uint32_t>(textChunk_);
    entry.Offset = static_cast<std::uint32_t>(chunk.Used) & (ChunkBytes - 1);
    char* room = chunk.Bytes.get() + chunk.Used;
    chunk.Used += need;
    return room;
}

void TReportList::StoreTexts(Entry& entry, std::string_view date, std::string_view time,
                             std::string_view subject, std::string_view window,
                             std::string_view url) {
    constexpr std::size_t maxText = std::numeric_limits<std::uint32_t>::max();
    if (date.size() > MaxStamp || time.size() > MaxStamp || subject.size() > maxText ||
        window.size() > maxText || url.size() > maxText)
        throw std::length_error("record header text too long for the index");
    entry.DateLength = static_cast<std::uint32_t>(date.size()) & MaxStamp;
    entry.TimeLength = static_cast<std::uint32_t>(time.size()) & MaxStamp;
    entry.SubjectLength = static_cast<std::uint32_t>(subject.size());
    entry.WindowLength = static_cast<std::uint32_t>(window.size());
    entry.UrlLength = static_cast<std::uint32_t>(url.size());
    char* out = TextRoom(entry, TextBytes(entry));
    for (const std::string_view text : {date, time, subject, window, url}) {
        if (!text.empty())
            std::memcpy(out, text.data(), text.size());
        out += text.size();
    }
}

std::size_t TReportList::Append(std::int64_t headerPos, std::int64_t bodyPos, std::int64_t endPos,
                                std::string_view date, std::string_view time,
                                std::string_view subject, std::string_view window,
                                std::string_view url) {
    Entry entry{};
    SetOffsets(entry, headerPos, bodyPos, endPos);
    StoreTexts(entry, date, time, subject, window, url);
    AppendEntry(entry);
    return size_ - 1;
}

void TReportList::AppendEntry(const Entry& entry) {
    if (size_ == EntryCapacity()) {
        if (!blocks_.empty() && lastBlockEntries_ < EntriesPerBlock) {
            // The first block of a small list doubles (a size that would be mapped becomes a
            // whole block, which occupies the same); a shrunk later block grows back whole.
            std::size_t grown = EntriesPerBlock;
            if (blocks_.size() == 1) {
                grown = std::max(lastBlockEntries_ * 2, FirstBlockEntries);
                if (grown * sizeof(Entry) >= LargeMemoryFrom)
                    grown = EntriesPerBlock;
            }
            Block block = MakeBlock(grown);
            std::memcpy(block.get(), blocks_.back().get(), lastBlockEntries_ * sizeof(Entry));
            blocks_.back() = std::move(block);
            lastBlockEntries_ = grown;
        } else {
            const std::size_t entries = blocks_.empty() ? FirstBlockEntries : EntriesPerBlock;
            blocks_.push_back(MakeBlock(entries));
            lastBlockEntries_ = entries;
        }
    }
    At(size_++) = entry;
}

void TReportList::AppendTaking(TReportList& other) {
    if (other.size_ == 0)
        return;
    // Texts that fill less than a chunk are copied: other keeps its chunk for its next fill,
    // and this list's chunk stays open for more.
    const bool copyTexts = other.textChunk_ == 0;
    std::uint32_t base = 0; // what the numbers of the chunks taken grow by
    if (!copyTexts) {
        // The chunks up to other's current one hold its texts; any after it are empty.
        const std::size_t taken = std::min(other.textChunk_ + 1, other.chunks_.size());
        // Empty chunks kept after this list's current one would lie among the taken ones.
        if (textChunk_ + 1 < chunks_.size())
            chunks_.resize(textChunk_ + 1);
        if (chunks_.size() + taken > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("record index too large");
        // Texts go on into the last chunk taken, never back into this list's current one, whose
        // unused end a mapped chunk gives back (a heap one is small and keeps it).
        if (!chunks_.empty()) {
            Chunk& closed = chunks_.back();
            if (ShrinkLargeArray(closed.Bytes, closed.Used))
                closed.Capacity = closed.Used;
        }
        base = static_cast<std::uint32_t>(chunks_.size());
        for (std::size_t c = 0; c < taken; ++c)
            chunks_.push_back(std::move(other.chunks_[c]));
        other.chunks_.erase(other.chunks_.begin(),
                            other.chunks_.begin() + static_cast<std::ptrdiff_t>(taken));
        textChunk_ = chunks_.size() - 1;
    }
    // An emptied list keeps its blocks: only those its records are in count.
    for (std::size_t b = 0; b * EntriesPerBlock < other.size_; ++b) {
        const std::size_t entries = std::min(EntriesPerBlock, other.size_ - b * EntriesPerBlock);
        for (std::size_t i = 0; i < entries; ++i) {
            const Entry& from = other.blocks_[b][i];
            Entry entry = from;
            if (copyTexts) {
                const std::size_t bytes = TextBytes(from);
                char* room = TextRoom(entry, bytes);
                if (bytes != 0)
                    std::memcpy(room, other.TextsOf(from), bytes);
            } else {
                entry.Chunk += base;
            }
            AppendEntry(entry);
        }
    }
    // Emptied; the chunks other still has are empty.
    other.ClearKeepingMemory();
}

void TReportList::ClearKeepingMemory() noexcept {
    // Every block and chunk stays, to be filled again from the first on.
    size_ = 0;
    for (Chunk& chunk : chunks_)
        chunk.Used = 0;
    textChunk_ = 0;
}

void TReportList::ReserveLarge() {
    if (blocks_.empty()) {
        blocks_.push_back(MakeBlock(EntriesPerBlock));
        lastBlockEntries_ = EntriesPerBlock;
    }
    if (chunks_.empty()) {
        Chunk chunk;
        chunk.Capacity = ChunkBytes;
        chunk.Bytes = MakeChunkBytes(ChunkBytes);
        chunks_.push_back(std::move(chunk));
    }
}

std::size_t TReportList::push_back(const TReportRecord& r) {
    const std::size_t index =
        Append(r.HeaderPos, r.BodyPos, r.EndPos, r.Date, r.Time, r.Subject, r.Window, r.URL);
    At(index).No = r.No;
    At(index).Marked = r.Marked ? 1 : 0;
    At(index).Digest = r.Digest;
    return index;
}

void TReportList::SetNo(std::size_t index, std::int32_t no) noexcept {
    At(index).No = no;
}

void TReportList::SetEndPos(std::size_t index, std::int64_t endPos) noexcept {
    At(index).EndPos = endPos;
}

void TReportList::SetDigest(std::size_t index, std::uint32_t digest) noexcept {
    At(index).Digest = digest;
}

bool TReportList::SetMarked(std::size_t index, bool marked) noexcept {
    Entry& e = At(index);
    if ((e.Marked != 0) == marked)
        return false;
    e.Marked = marked ? 1 : 0;
    return true;
}

void TReportList::Replace(std::size_t index, const TReportRecord& r) {
    Entry entry = At(index);
    SetOffsets(entry, r.HeaderPos, r.BodyPos, r.EndPos);
    StoreTexts(entry, r.Date, r.Time, r.Subject, r.Window, r.URL);
    entry.No = r.No;
    entry.Marked = r.Marked ? 1 : 0;
    entry.Digest = r.Digest;
    At(index) = entry;
}

void TReportList::ShrinkToFit() {
    // Blocks no record is in go (a list filled again after ClearKeepingMemory may have some).
    while (!blocks_.empty() && (blocks_.size() - 1) * EntriesPerBlock >= size_) {
        blocks_.pop_back();
        lastBlockEntries_ = EntriesPerBlock;
    }
    if (!blocks_.empty()) {
        const std::size_t used = size_ - (blocks_.size() - 1) * EntriesPerBlock;
        if (used < lastBlockEntries_) {
            // A mapped block gives back its unused pages where it lies; a heap one is copied.
            if (!ShrinkLargeArray(blocks_.back(), used)) {
                Block block = MakeBlock(used);
                std::memcpy(block.get(), blocks_.back().get(), used * sizeof(Entry));
                blocks_.back() = std::move(block);
            }
            lastBlockEntries_ = used;
        }
    }
    // So do the kept chunks after the one texts go into, which hold none.
    if (textChunk_ + 1 < chunks_.size())
        chunks_.resize(textChunk_ + 1);
    if (!chunks_.empty() && chunks_.back().Used < chunks_.back().Capacity) {
        // A chunk that holds no byte stays (records of empty texts name it), at no size.
        Chunk& chunk = chunks_.back();
        if (!ShrinkLargeArray(chunk.Bytes, chunk.Used)) {
            LargeArray<char> bytes = MakeChunkBytes(chunk.Used);
            std::memcpy(bytes.get(), chunk.Bytes.get(), chunk.Used);
            chunk.Bytes = std::move(bytes);
        }
        chunk.Capacity = chunk.Used;
    }
}

std::size_t TReportList::MemoryBytes() const noexcept {
    std::size_t bytes = 0;
    for (std::size_t b = 0; b < blocks_.size(); ++b)
        bytes += LargeFootprint(blocks_[b],
                                b + 1 == blocks_.size() ? lastBlockEntries_ : EntriesPerBlock);
    for (const Chunk& chunk : chunks_)
        bytes += LargeFootprint(chunk.Bytes, chunk.Capacity);
    return bytes;
}

} // namespace snipcase
