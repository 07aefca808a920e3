#include "core/search/Comparators.h"

#include "core/text/Cp932.h"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <locale.h>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>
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

// The collation rank of each of a level's texts: texts that collate equal share a rank, and
// ranks follow the collation order. Each distinct text is converted and collated in a sort of
// the distinct texts only; a sort of the entries then compares integers. Collating (strcoll)
// is what a sort of a large level spends its time on otherwise, and categories repeat their
// subjects, windows and addresses.
std::vector<std::uint32_t> CollationRanks(const std::vector<std::string_view>& texts,
                                          const JapaneseCollator& collator) {
    std::unordered_map<std::string_view, std::uint32_t> idOfText;
    std::vector<std::string_view> distinct;
    std::vector<std::uint32_t> ranks(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string_view text = texts[i];
        const auto [it, inserted] =
            idOfText.try_emplace(text, static_cast<std::uint32_t>(distinct.size()));
        if (inserted)
            distinct.push_back(text);
        ranks[i] = it->second;
    }
    idOfText = {};
    std::vector<std::string> utf8;
    utf8.reserve(distinct.size());
    for (const std::string_view text : distinct)
        utf8.push_back(Cp932ToUtf8(text));
    std::vector<std::uint32_t> order(distinct.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return collator.CompareUtf8(utf8[a], utf8[b]) < 0;
    });
    std::vector<std::uint32_t> rankOfId(distinct.size());
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && collator.CompareUtf8(utf8[order[k - 1]], utf8[order[k]]) != 0)
            ++rank;
        rankOfId[order[k]] = rank;
    }
    for (std::uint32_t& r : ranks)
        r = rankOfId[r];
    return ranks;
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
    if (key != SortBySubject && key != SortByWindow && key != SortByURL)
        return;
    // One pass over the records for the texts and the stamps, fetching a few ahead.
    std::vector<std::string_view> texts(level.size());
    std::vector<TextSortKey> keys;
    bool packed = level.size() <= UINT32_MAX;
    if (packed)
        keys.reserve(level.size());
    for (std::size_t i = 0; i < level.size(); ++i) {
        records.PrefetchAhead(level, i);
        const ReportRecordView r = records.at(level[i]);
        texts[i] = TextOf(r, key);
        if (!packed)
            continue;
        const std::optional<std::uint64_t> date = PackedStamp(r.Date);
        const std::optional<std::uint64_t> time = PackedStamp(r.Time);
        if (date && time)
            keys.push_back({0, static_cast<std::uint32_t>(i), *date, *time});
        else
            packed = false;
    }
    const std::vector<std::uint32_t> ranks = CollationRanks(texts, collator);
    texts = {};
    if (packed) {
        for (TextSortKey& k : keys)
            k.Rank = ranks[k.Position];
        const int direction = (sortDirection > 0) - (sortDirection < 0);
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
        TLevelList sorted;
        sorted.reserve(level.size());
        for (const TextSortKey& k : keys)
            sorted.push_back(level[k.Position]);
        level = std::move(sorted);
        return;
    }
    // Stamps that do not pack: compare the records' texts.
    std::vector<std::size_t> order(level.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (ranks[a] != ranks[b])
            return ranks[a] < ranks[b];
        return CompareDateTime(records.at(level[a]), records.at(level[b]), sortDirection) < 0;
    });
    TLevelList sorted;
    sorted.reserve(level.size());
    for (const std::size_t i : order)
        sorted.push_back(level[i]);
    level = std::move(sorted);
}

} // namespace snipcase
