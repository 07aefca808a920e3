#pragma once

// Whole-file reading and crash-safe replacing for small files such as the settings file, and
// the rules every replacement by rename shares (where it goes, flushing the directory).

#include <filesystem>
#include <string>
#include <string_view>

namespace snipcase {

// The file a replacement must go to: the file a symbolic link finally names, so that a linked
// file is replaced where it lives; the path itself when it is no link or the link cannot be
// resolved (then a rename simply replaces the link).
std::filesystem::path ReplaceTarget(const std::filesystem::path& path);

// Flushes the directory that holds file, so that a rename into it survives a crash. Returns 0
// or an errno; callers whose data is already on disk may ignore a failure.
[[nodiscard]] int SyncParentDirectory(const std::filesystem::path& file);

// Reads the whole file into bytes. Returns 0, or the errno of the failure (ENOENT when the
// file does not exist).
[[nodiscard]] int ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// Replaces the file's content with bytes so that a crash leaves either the old or the new
// file: writes a new file in the same directory, flushes it to disk, renames it over path and
// flushes the directory. A symbolic link is followed, so the file it names is replaced. The
// new file keeps the old one's permission bits (0644 for a new file). An existing file that
// this user cannot write, or that has no write bit at all, is not replaced (EACCES, or EROFS).
// Returns 0 or an errno; on failure the old file is unchanged and no work file is left behind.
[[nodiscard]] int ReplaceWholeFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace snipcase
