#pragma once

// The settings object: the user's choices, read once from the settings file when the object
// is created, held in memory, and written through one key at a time by the setters.
//
// The file stays a Windows initialisation file in CP932, so a file brought from Windows reads
// as it did there; the program's keys live in the sections "Options", "Report" and "Files",
// and everything else in the file is kept as it is.

#include "core/Outcome.h"
#include "core/settings/HotKey.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace snipcase {

// What a setter's write to the settings file came to. A failure carries the message the user
// sees, the settings file's path followed by "のI/Oエラー", and the errno behind it.
struct [[nodiscard]] SettingsWriteResult final : Outcome {
    int Error = 0; // 0 on success

    static SettingsWriteResult Success() { return SettingsWriteResult{{true, {}}, 0}; }
    static SettingsWriteResult Failure(std::string message, int error) {
        return SettingsWriteResult{{false, std::move(message)}, error};
    }
};

// The error the windows raise for a failed settings write, so that it reaches the
// application's one error report; what() is the user's message in UTF-8.
class SettingsWriteError final : public std::runtime_error {
public:
    SettingsWriteError(const std::string& message, int error)
        : std::runtime_error(message), error_(error) {}
    int Error() const noexcept { return error_; }

private:
    int error_;
};

// Throws SettingsWriteError when result is a failure.
void ThrowIfFailed(const SettingsWriteResult& result);

class TMyIniFile final {
public:
    // Reads every key with its default (a missing or unreadable file gives all defaults),
    // then applies the modifier rule.
    explicit TMyIniFile(std::filesystem::path settingsFile);

    const std::filesystem::path& FilePath() const noexcept { return path_; }

    bool HotKeyEnabled() const noexcept { return hotKeyEnabled_; }
    char HotKeyChar() const noexcept { return hotKeyChar_; }
    bool UseHotKeyCtrl() const noexcept { return useHotKeyCtrl_; }
    bool UseHotKeyShift() const noexcept { return useHotKeyShift_; }
    bool UseHotKeyAlt() const noexcept { return useHotKeyAlt_; }
    bool SingleClickMode() const noexcept { return singleClickMode_; }
    // Width of grid column n (1-5); 0 for any other n.
    std::int32_t ColWidth(int n) const noexcept;
    // Whether the settings file holds a ColWidthN (n 1-5) that reads as a number, or one was set
    // since: a column without one may take the width its contents need instead of the default.
    bool ColWidthStored(int n) const noexcept;
    std::int32_t Left() const noexcept { return left_; }
    std::int32_t Top() const noexcept { return top_; }
    std::int32_t Width() const noexcept { return width_; }
    std::int32_t Height() const noexcept { return height_; }
    std::int32_t MemoHeight() const noexcept { return memoHeight_; }
    const std::string& SaveTextPath() const noexcept { return saveTextPath_; }
    const std::string& LastName() const noexcept { return lastName_; }

    // The hot key the settings describe; 0 when HotKeyChar names no key.
    HotKeyCombination HotKeyShortCut() const;

    // Each setter changes the value in memory, then writes its one key to the file at once.
    // The value in memory stays changed when the write fails.
    SettingsWriteResult SetHotKeyEnabled(bool value);
    SettingsWriteResult SetHotKeyChar(char value);
    SettingsWriteResult SetUseHotKeyCtrl(bool value);
    SettingsWriteResult SetUseHotKeyShift(bool value);
    SettingsWriteResult SetUseHotKeyAlt(bool value);
    SettingsWriteResult SetSingleClickMode(bool value);
    // n is 1-5; any other n changes nothing and fails with EINVAL.
    SettingsWriteResult SetColWidth(int n, std::int32_t value);
    SettingsWriteResult SetLeft(std::int32_t value);
    SettingsWriteResult SetTop(std::int32_t value);
    SettingsWriteResult SetWidth(std::int32_t value);
    SettingsWriteResult SetHeight(std::int32_t value);
    SettingsWriteResult SetMemoHeight(std::int32_t value);
    // A text holding CR, LF or NUL cannot be one line of the file: it is kept in memory and
    // the write fails with EINVAL rather than break the file.
    SettingsWriteResult SetSaveTextPath(std::string value);
    SettingsWriteResult SetLastName(std::string value);

private:
    void ReadAll();
    SettingsWriteResult Write(std::string_view section, std::string_view key,
                              std::string_view value);

    std::filesystem::path path_;
    bool hotKeyEnabled_ = false;
    char hotKeyChar_ = ' ';
    bool useHotKeyCtrl_ = false;
    bool useHotKeyShift_ = false;
    bool useHotKeyAlt_ = false;
    bool singleClickMode_ = true;
    std::array<std::int32_t, 5> colWidths_{55, 55, 160, 160, 160};
    std::array<bool, 5> colWidthStored_{};
    std::int32_t left_ = 0;
    std::int32_t top_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t memoHeight_ = 0;
    std::string saveTextPath_;
    std::string lastName_;
};

} // namespace snipcase
