#pragma once

// Compaction of a category file: a copy without the lines of deleted records is written to a
// work file, flushed to disk and renamed over the category file in one step.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace snipcase {

enum class CompactionStatus {
    Done,             // compacted; Message is the completion message
    SourceOpenFailed, // category file cannot be opened: path + "のI/Oエラー"
    WorkCreateFailed, // work file cannot be created or written: work path + "のI/Oエラー"
    ReadFailed,       // category file read error: path + "のI/Oエラー"; file unchanged
    ReplaceFailed, // flush or rename failed: "最適化後のファイルコピーが失敗しました。..."
    Changed, // the category file was written or replaced meanwhile by something that
             // ignores locks: "ファイルの内容が読み込み時と変化しているため..."; unchanged
};

struct [[nodiscard]] CompactionResult {
    CompactionStatus Status = CompactionStatus::Done;
    std::string Message;    // the message to show (completion message on success)
    std::int64_t Total = 0; // bytes taken from the category file
    std::int64_t Kept = 0;  // bytes written to the work file
};

// (total - kept) * 100 / total, truncated; 0 when total is 0. 64-bit throughout.
int CompressionRate(std::int64_t total, std::int64_t kept);

// "最適化が完了しました" when total is 0, else "最適化が完了しました(圧縮率" R "%)".
std::string CompletionMessage(std::int64_t total, std::int64_t kept);

// The work file of a compaction of file: the same name with ".tmp" for its extension, beside
// it (never listed as a category). Every compaction, from the menu or a script, uses this name.
inline std::filesystem::path CompactionWorkFile(const std::filesystem::path& file) {
    std::filesystem::path work = file;
    work.replace_extension(".tmp");
    return work;
}

// Compacts file using work as the work file (truncated if it exists). The header lines are
// recognised by their marker alone; lines before the first header are kept. On success the
// work file has replaced file (it keeps file's permission bits). Every failure after the work
// file was opened removes it again; a work file that could not be opened is left alone.
// bufferSize is the size of the read buffer and of the buffer the kept bytes are gathered in
// (at least one 4000-byte window is used); small sizes exist for tests of the buffer edges.
// 1 MiB measured best: 2 MiB buffers took twice the CPU time of 1 MiB ones on a 200 MB file.
inline constexpr std::size_t CompactionBufferSize = std::size_t{1} << 20;
CompactionResult CompactCategoryFile(const std::filesystem::path& file,
                                     const std::filesystem::path& work,
                                     std::size_t bufferSize = CompactionBufferSize);

} // namespace snipcase
