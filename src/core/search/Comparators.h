#pragma once

// Sorting a narrowing level for the memo grid. Key 0 orders by date and time in the sort
// direction; keys 1 to 3 order by subject, window title or address, always ascending, with
// date and time in the sort direction among equal texts.

#include "core/store/CategoryScanner.h"

#include <string>
#include <string_view>

namespace snipcase {

// Locale-aware, case-sensitive comparison of Japanese text: CP932 is converted to UTF-8 and
// collated with glibc's ja_JP.UTF-8 locale (strcoll_l). Where that locale is not installed,
// texts compare in Unicode code point order.
class JapaneseCollator final {
public:
    JapaneseCollator();
    ~JapaneseCollator();
    JapaneseCollator(const JapaneseCollator&) = delete;
    JapaneseCollator& operator=(const JapaneseCollator&) = delete;

    bool HasJapaneseLocale() const noexcept { return locale_ != nullptr; }
    // Negative, zero or positive; both texts UTF-8.
    int CompareUtf8(const std::string& a, const std::string& b) const;
    int CompareCp932(std::string_view a, std::string_view b) const;
    // The collation key of a UTF-8 text: keys compare byte by byte as CompareUtf8 compares
    // their texts (equal keys for texts that collate equal).
    std::string SortKeyUtf8(const std::string& text) const;

private:
    void* locale_ = nullptr; // a locale_t
};

enum SortKeyIndex : int { SortByDate = 0, SortBySubject = 1, SortByWindow = 2, SortByURL = 3 };

int CompareSubject(const ReportRecordView& a, const ReportRecordView& b, int sortDirection,
                   const JapaneseCollator& collator);
int CompareWindow(const ReportRecordView& a, const ReportRecordView& b, int sortDirection,
                  const JapaneseCollator& collator);
int CompareURL(const ReportRecordView& a, const ReportRecordView& b, int sortDirection,
               const JapaneseCollator& collator);

// Sorts level in place by key (0..3; any other key leaves it as it is). Each distinct text is
// converted and collated once, not once per comparison.
void SortLevel(const TReportList& records, TLevelList& level, int key, int sortDirection,
               const JapaneseCollator& collator);

} // namespace snipcase
