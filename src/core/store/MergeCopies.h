#pragma once

// Merging a sync tool's conflict copy of a category file back into the file.
//
// A record's identity is its bytes after the marker byte: header line and body, up to the next
// header. For each identity, when the copy holds more instances (live or deleted) than the
// file, the copy's last ones are appended to the file in the copy's order, each as it stands
// there (a deleted one stays deleted, so that the counts agree the next time). When the copy
// holds more deleted instances than the file then has, the file's earliest live instances are
// marked deleted until the counts agree. Nothing else of the file changes: its bytes stay a
// prefix of the result but for marker bytes turned from '!' to '~'. So a memo either machine
// still has is never lost (one that was deleted and compacted away on one machine but is still
// live on the other comes back), and merging the same copy again adds nothing.
//
// The merge holds the file's exclusive lock throughout. Appends and marks are whole writes; a
// run cut short anywhere leaves the old bytes plus whole records and marks, and running it
// again finishes the job without duplicates, since it counts anew. The copy is moved away only
// once its records are surely in the file.

#include "core/Outcome.h"
#include "core/store/Catalogue.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace snipcase {

// What merging one copy did.
struct CopyMerge {
    std::filesystem::path Copy;       // the conflict copy
    std::filesystem::path MovedTo;    // where it went (MergedFolder), once moved
    std::int64_t Appended = 0;        // live records appended
    std::int64_t AppendedDeleted = 0; // deleted records appended, keeping a deletion's count
    std::int64_t Marked = 0;          // live records of the file marked deleted
};

struct [[nodiscard]] MergeResult final : Outcome {
    std::vector<CopyMerge> Copies; // every copy merged, and the one that failed last
};

// The folder the merged copies are moved to, inside the data folder: a folder, so that no
// listing of categories ever shows them again.
std::filesystem::path MergedFolder(const std::filesystem::path& logDir);

// Merges copy into file (both existing files) without moving the copy. Message is the path
// and "のI/Oエラー" of the file that failed. A file a sync tool replaced while the merge wrote
// to it is merged again, once, into the file that is there now.
MergeResult MergeCopyInto(const std::filesystem::path& file, const std::filesystem::path& copy);

// Merges every conflict copy of category in turn and moves each into MergedFolder(logDir),
// under a name of its own there (a number is added when the name is taken): never over another
// file. Stops at the first failure.
MergeResult MergeConflictCopies(const std::filesystem::path& logDir, const Category& category);

} // namespace snipcase
