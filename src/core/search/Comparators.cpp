#include "core/search/Comparators.h"

#include "core/store/LargeMemory.h"
#include "core/store/StampOrder.h"
#include "core/text/Cp932.h"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <locale.h>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace snipcase {

namespace {

std::string_view TextOf(const ReportRecordView& r, int key) {
    return key == SortBySubject ? r.Subject : key == SortByWindow ? r.Window : r.URL;
}

int CompareByText(const ReportRecordView& a, const ReportRecordView& b, int key, int sortDirection,
                  const JapaneseCollator& collator) {
    const int c = collator.CompareCp932(TextOf(a, key), TextOf(b, key));
    return c != 0 ? c : CompareDateTime(a, b, sortDirection);
}

// The distinct texts a sort meets, numbered from 0 in the order met: an open-addressing table
// of their numbers keyed by their bytes. Categories repeat their subjects, windows and
// addresses, often in a row, so the text met last is tried first.
class DistinctTexts final {
public:
    std::uint32_t IdOf(std::string_view text) {
        if (!texts_.empty() && text == texts_[last_])
            return last_;
        if ((texts_.size() + 1) * 2 > slots_.size())
            Grow();
        const std::size_t hash = std::hash<std::string_view>{}(text);
        for (std::size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
            const std::uint32_t held = slots_[slot];
            if (held == 0) {
                last_ = static_cast<std::uint32_t>(texts_.size());
                slots_[slot] = last_ + 1;
                texts_.push_back(text);
                hashes_.push_back(hash);
                return last_;
            }
            if (hashes_[held - 1] == hash && texts_[held - 1] == text)
                return last_ = held - 1;
        }
    }
    const std::vector<std::string_view>& Texts() const noexcept { return texts_; }

private:
    void Grow() {
        const std::size_t size = std::max<std::size_t>(64, slots_.size() * 2);
        slots_.assign(size, 0);
        mask_ = size - 1;
        for (std::size_t id = 0; id < texts_.size(); ++id) {
            std::size_t slot = hashes_[id] & mask_;
            while (slots_[slot] != 0)
                slot = (slot + 1) & mask_;
            slots_[slot] = static_cast<std::uint32_t>(id + 1);
        }
    }

    std::vector<std::string_view> texts_;
    std::vector<std::size_t> hashes_;
    std::vector<std::uint32_t> slots_; // a text's id + 1; 0 for an empty slot
    std::size_t mask_ = 0;
    std::uint32_t last_ = 0;
};

// The collation rank of each distinct text: texts that collate equal share a rank, and ranks
// follow the collation order. Each text is converted and given its collation key once; the
// sort compares the keys' bytes.
std::vector<std::uint32_t> CollationRanks(const std::vector<std::string_view>& texts,
                                          const JapaneseCollator& collator) {
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    for (const std::string_view text : texts)
        keys.push_back(collator.SortKeyUtf8(Cp932ToUtf8(text)));
    std::vector<std::uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    std::vector<std::uint32_t> rankOfId(texts.size());
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && keys[order[k - 1]] != keys[order[k]])
            ++rank;
        rankOfId[order[k]] = rank;
    }
    return rankOfId;
}

// A date or time of at most 8 bytes without a NUL (as the scan keeps them) packed big-endian
// and padded with zero bytes: the numbers order as the texts do byte-wise. Nothing for a text
// that does not pack.
std::optional<std::uint64_t> PackedStamp(std::string_view text) {
    if (text.size() > 8)
        return std::nullopt;
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const unsigned byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
        if (byte == 0 && i < text.size())
            return std::nullopt;
        key = (key << 8) | byte;
    }
    return key;
}

// What a text sort compares for one entry, held together so that the sort reads no record:
// the collation rank, the date and time for ties, and the position in the level for ties of
// those (the sort is stable).
struct TextSortKey {
    std::uint32_t Rank;
    std::uint32_t Position;
    std::uint64_t Date;
    std::uint64_t Time;
};

// A text sort's knowledge of each record in one number: its stamp's DigitStamp (or
// NoDigitStamp for another shape) above the id of its text among the distinct texts.
constexpr unsigned TextIdBits = StampIndexBits;
constexpr std::uint64_t TextIdMask = (std::uint64_t{1} << TextIdBits) - 1;
constexpr std::uint64_t NoDigitStamp = DigitStampEnd;

// The usual text sort: by the texts' collation ranks, then (for a nonzero direction) by the
// stamps in that direction, then by the order in the level. Every record's text and stamp
// are read once, in the list's own order when the level holds much of the list (reading it
// in the level's order, often the date order, would be a cache miss a record); the level is
// sorted by a radix sort of the stamps and then by a counting sort of the ranks, both of
// which keep equal keys in their order. False, with the level as it was, when a stamp in the
// level lacks the usual shape or the list is too large to be packed so.
bool SortByTextAndDigitStamp(const TReportList& records, TLevelList& level, int key, int direction,
                             const JapaneseCollator& collator) {
    const std::size_t n = records.size();
    if (n >= (std::size_t{1} << TextIdBits))
        return false;
    if (std::any_of(level.begin(), level.end(), [n](std::size_t index) { return index >= n; }))
        throw std::out_of_range("narrowing level holds no such record");
    const LargeArray<std::uint64_t> known =
        MakeLargeArray<std::uint64_t>(n, n * sizeof(std::uint64_t) >= LargeMemoryFrom);
    DistinctTexts distinct;
    const auto note = [&](std::size_t index, const ReportRecordView& r) {
        const std::optional<std::uint64_t> stamp = DigitStamp(r.Date, r.Time);
        known[index] =
            (stamp ? *stamp : NoDigitStamp) << TextIdBits | distinct.IdOf(TextOf(r, key));
    };
    if (level.size() >= n / 2) {
        for (std::size_t index = 0; index < n; ++index)
            note(index, records[index]);
    } else {
        for (std::size_t i = 0; i < level.size(); ++i) {
            records.PrefetchAhead(level, i);
            note(level[i], records[level[i]]);
        }
    }
    if (direction != 0 && !SortByDigitStamps(n, level, direction, [&](std::size_t index) {
            const std::uint64_t stamp = known[index] >> TextIdBits;
            return stamp < DigitStampEnd ? std::optional<std::uint64_t>(stamp) : std::nullopt;
        }))
        return false;
    const std::vector<std::uint32_t> rankOfId = CollationRanks(distinct.Texts(), collator);
    std::vector<std::uint32_t, LargeAllocator<std::uint32_t>> ranks(level.size());
    std::vector<std::size_t> starts(rankOfId.size() + 1, 0);
    for (std::size_t i = 0; i < level.size(); ++i) {
        ranks[i] = rankOfId[known[level[i]] & TextIdMask];
        ++starts[ranks[i] + 1];
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    TLevelList sorted(level.size());
    for (std::size_t i = 0; i < level.size(); ++i)
        sorted[starts[ranks[i]]++] = level[i];
    level = std::move(sorted);
    return true;
}

// The general text sort, for stamps of any shape: by rank (one per entry of the level), then
// by date and time in direction, then by the order in the level.
void SortByRankAndStampTexts(const TReportList& records, TLevelList& level,
                             const std::vector<std::uint32_t>& ranks, int direction) {
    std::vector<TextSortKey> keys;
    keys.reserve(level.size());
    bool packed = level.size() <= UINT32_MAX;
    for (std::size_t i = 0; i < level.size() && packed; ++i) {
        const ReportRecordView r = records.at(level[i]);
        const std::optional<std::uint64_t> date = PackedStamp(r.Date);
        const std::optional<std::uint64_t> time = PackedStamp(r.Time);
        if (date && time)
            keys.push_back({ranks[i], static_cast<std::uint32_t>(i), *date, *time});
        else
            packed = false;
    }
    TLevelList sorted;
    sorted.reserve(level.size());
    if (packed) {
        std::sort(keys.begin(), keys.end(),
                  [direction](const TextSortKey& a, const TextSortKey& b) {
                      if (a.Rank != b.Rank)
                          return a.Rank < b.Rank;
                      if (direction != 0 && a.Date != b.Date)
                          return (a.Date < b.Date) == (direction > 0);
                      if (direction != 0 && a.Time != b.Time)
                          return (a.Time < b.Time) == (direction > 0);
                      return a.Position < b.Position;
                  });
        for (const TextSortKey& k : keys)
            sorted.push_back(level[k.Position]);
    } else {
        // Stamps that do not pack: compare the records' texts.
        std::vector<std::size_t> order(level.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (ranks[a] != ranks[b])
                return ranks[a] < ranks[b];
            return CompareDateTime(records.at(level[a]), records.at(level[b]), direction) < 0;
        });
        for (const std::size_t i : order)
            sorted.push_back(level[i]);
    }
    level = std::move(sorted);
}

} // namespace

JapaneseCollator::JapaneseCollator() {
    for (const char* name : {"ja_JP.UTF-8", "ja_JP.utf8"}) {
        locale_t loc = newlocale(LC_COLLATE_MASK, name, static_cast<locale_t>(nullptr));
        if (loc != static_cast<locale_t>(nullptr)) {
            locale_ = loc;
            return;
        }
    }
}

JapaneseCollator::~JapaneseCollator() {
    if (locale_)
        freelocale(static_cast<locale_t>(locale_));
}

int JapaneseCollator::CompareUtf8(const std::string& a, const std::string& b) const {
    if (!locale_)
        return a.compare(b); // UTF-8 byte order is code point order
    const int c = strcoll_l(a.c_str(), b.c_str(), static_cast<locale_t>(locale_));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::string JapaneseCollator::SortKeyUtf8(const std::string& text) const {
    if (!locale_)
        return text;
    std::string key(text.size() * 4 + 16, '\0');
    for (;;) {
        const std::size_t length =
            strxfrm_l(key.data(), text.c_str(), key.size(), static_cast<locale_t>(locale_));
        if (length < key.size()) {
            key.resize(length);
            return key;
        }
        key.resize(length + 1);
    }
}

int JapaneseCollator::CompareCp932(std::string_view a, std::string_view b) const {
    if (a == b)
        return 0;
    return CompareUtf8(Cp932ToUtf8(a), Cp932ToUtf8(b));
}

int CompareSubject(const ReportRecordView& a, const ReportRecordView& b, int sortDirection,
                   const JapaneseCollator& collator) {
    return CompareByText(a, b, SortBySubject, sortDirection, collator);
}

int CompareWindow(const ReportRecordView& a, const ReportRecordView& b, int sortDirection,
                  const JapaneseCollator& collator) {
    return CompareByText(a, b, SortByWindow, sortDirection, collator);
}

int CompareURL(const ReportRecordView& a, const ReportRecordView& b, int sortDirection,
               const JapaneseCollator& collator) {
    return CompareByText(a, b, SortByURL, sortDirection, collator);
}

void SortLevel(const TReportList& records, TLevelList& level, int key, int sortDirection,
               const JapaneseCollator& collator) {
    if (key == SortByDate) {
        SortByDateTime(records, level, sortDirection);
        return;
    }
    if ((key != SortBySubject && key != SortByWindow && key != SortByURL) || level.empty())
        return;
    const int direction = (sortDirection > 0) - (sortDirection < 0);
    if (SortByTextAndDigitStamp(records, level, key, direction, collator))
        return;
    // Stamps of another shape, or a list too large for the packing: the general sort.
    DistinctTexts distinct;
    std::vector<std::uint32_t> ranks(level.size());
    for (std::size_t i = 0; i < level.size(); ++i) {
        records.PrefetchAhead(level, i);
        ranks[i] = distinct.IdOf(TextOf(records.at(level[i]), key));
    }
    const std::vector<std::uint32_t> rankOfId = CollationRanks(distinct.Texts(), collator);
    for (std::uint32_t& rank : ranks)
        rank = rankOfId[rank];
    SortByRankAndStampTexts(records, level, ranks, direction);
}

} // namespace snipcase
