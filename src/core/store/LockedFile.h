#pragma once

// One category file (or work file) opened for one operation, with the share rules of the
// memo store expressed as advisory flock(2) locks that never wait:
//   Read   - existing file, read only, LOCK_SH (others may read, nobody may change it)
//   Change - existing file, read and write, LOCK_EX (the file must exist)
//   Create - create the file or truncate it to zero, read and write, LOCK_EX; a file this open
//            created is removed again when it cannot be locked and set up
// A lock conflict is an open failure like any other; callers report it with IoErrorMessage,
// which comes with this header.
// Only regular files are opened (a directory, FIFO or device is refused, so nothing blocks).

#include "core/io/IoErrorMessage.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace snipcase {

enum class OpenMode { Read, Change, Create };

// How many times LockedFile::Open on the calling thread found its file locked through another
// open file, or replaced by a rename while it took the lock. Opening never waits; a caller that
// may try a whole operation again later (a script told to wait) compares the count before and
// after the operation to tell a busy file from a failed one.
std::uint64_t LockConflictsOnThisThread() noexcept;

// What a path names compared with an open file.
enum class PathCheck {
    Same,     // the path names the open file
    Replaced, // another file: the open one was deleted or renamed away (a sync tool replaces
              // files by deleting them and renaming a new one into place, ignoring locks)
    Missing,  // nothing, for now
    Failed,   // the path could not be checked (Message-worthy: an I/O error)
};

// Waits up to timeoutMs for path to exist again after a replacement took it away for a moment;
// never creates it. True when it exists.
bool WaitForPath(const std::filesystem::path& path, int timeoutMs = 3000);

class LockedFile final {
public:
    // Opens and locks path. On failure returns nullopt and, when errorNumber is given, stores
    // the errno that caused it (EWOULDBLOCK for a lock held by someone else).
    [[nodiscard]] static std::optional<LockedFile> Open(const std::filesystem::path& path,
                                                        OpenMode mode, int* errorNumber = nullptr);

    LockedFile(LockedFile&& other) noexcept;
    LockedFile& operator=(LockedFile&& other) noexcept;
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    ~LockedFile(); // unlocks and closes

    // Reads up to buffer.size() bytes at offset, retrying short reads; returns the number of
    // bytes read (less than asked only at the end of the file) or -1 on a read error.
    [[nodiscard]] std::int64_t ReadAt(std::int64_t offset, std::span<char> buffer) const;

    // Current file length, or -1 when it cannot be determined.
    [[nodiscard]] std::int64_t Size() const;

    // Writes all of bytes at offset; false when any of it could not be written.
    [[nodiscard]] bool WriteAt(std::int64_t offset, std::string_view bytes);

    // Appends bytes at the end of the file with one write(2). If the write fails or is short,
    // the file is cut back to its old length and nullopt is returned. On success returns the
    // offset where the bytes now begin (the old length).
    [[nodiscard]] std::optional<std::int64_t> AppendAll(std::string_view bytes);

    // Sets the file length (used by Create-mode writers and the append rollback).
    [[nodiscard]] bool Truncate(std::int64_t length);

    // fsync(2): true when the data reached the disk.
    [[nodiscard]] bool Sync();

    // Closes now and releases the lock. False when close(2) failed: on some file systems that
    // is where a failed write-back shows, so what was written may not be in the file. The
    // descriptor is given up either way.
    [[nodiscard]] bool Close();

    // Whether the path it was opened by still names this file. Writers ask before they release
    // the lock: a write into a file that a sync tool replaced meanwhile is lost with it.
    [[nodiscard]] PathCheck CheckPath() const;

    int Descriptor() const noexcept { return fd_; }
    const std::filesystem::path& Path() const noexcept { return path_; }

private:
    LockedFile(int fd, std::filesystem::path path) noexcept;
    int fd_ = -1;
    std::filesystem::path path_;
};

} // namespace snipcase
