// Compiled, never run: every DROP value other than 0 drops the result of one operation that
// can fail, and must not compile with -Werror=unused-result. DROP=0 uses every result and must
// compile, so that a failure of the others is the dropped result and nothing else.

#include "core/io/FileReplace.h"
#include "core/io/SysFile.h"
#include "core/settings/MyIniFile.h"
#include "core/store/Catalogue.h"
#include "core/store/Compaction.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordChanges.h"

namespace snipcase {

bool UseEveryResult(const std::filesystem::path& file, const Category& category,
                    TMyIniFile& settings, LockedFile& locked, const TReportList& list) {
#if DROP == 1
    AppendRecord(file, "record");
#elif DROP == 2
    RenameCategory(category, "new");
#elif DROP == 3
    settings.SetLastName("name");
#elif DROP == 4
    CompactCategoryFile(file, CompactionWorkFile(file));
#elif DROP == 5
    locked.Close();
#elif DROP == 6
    sys::Write(locked.Descriptor(), "x", 1);
#elif DROP == 7
    ReplaceWholeFile(file, "bytes");
#elif DROP == 8
    DeleteMarkedRecords(file, list);
#endif
    return AppendRecord(file, "record").Ok && RenameCategory(category, "new").Ok &&
           settings.SetLastName("name").Ok &&
           CompactCategoryFile(file, CompactionWorkFile(file)).Status == CompactionStatus::Done &&
           locked.Close() && sys::Write(locked.Descriptor(), "x", 1) == 1 &&
           ReplaceWholeFile(file, "bytes") == 0 && DeleteMarkedRecords(file, list).Ok;
}

} // namespace snipcase
