#include "core/search/Comparators.h"

#include "core/text/Cp932.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <numeric>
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
    std::vector<std::string> texts;
    texts.reserve(level.size());
    for (const std::size_t index : level)
        texts.push_back(Cp932ToUtf8(TextOf(records.at(index), key)));
    std::vector<std::size_t> order(level.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int c = texts[a] == texts[b] ? 0 : collator.CompareUtf8(texts[a], texts[b]);
        if (c != 0)
            return c < 0;
        return CompareDateTime(records.at(level[a]), records.at(level[b]), sortDirection) < 0;
    });
    TLevelList sorted;
    sorted.reserve(level.size());
    for (const std::size_t i : order)
        sorted.push_back(level[i]);
    level = std::move(sorted);
}

} // namespace snipcase
