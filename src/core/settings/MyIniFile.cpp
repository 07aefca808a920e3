#include "core/settings/MyIniFile.h"

#include "core/io/FileReplace.h"
#include "core/io/IoErrorMessage.h"
#include "core/settings/IniDocument.h"
#include "core/settings/IniValues.h"

#include <cerrno>
#include <optional>

namespace snipcase {

namespace {

constexpr std::string_view OptionsSection = "Options";
constexpr std::string_view ReportSection = "Report";
constexpr std::string_view FilesSection = "Files";

// Reads keys out of one parsed document, each with its default.
class KeyReader final {
public:
    explicit KeyReader(const IniDocument& doc) : doc_(doc) {}
    bool Boolean(std::string_view section, std::string_view key, bool fallback) const {
        const auto text = doc_.Get(section, key);
        return text ? ParseIniBoolean(*text).value_or(fallback) : fallback;
    }
    std::int32_t Integer(std::string_view section, std::string_view key,
                         std::int32_t fallback) const {
        return StoredInteger(section, key).value_or(fallback);
    }
    // Nothing when the key is missing or its value is no integer.
    std::optional<std::int32_t> StoredInteger(std::string_view section,
                                              std::string_view key) const {
        const auto text = doc_.Get(section, key);
        return text ? ParseIniInteger(*text) : std::nullopt;
    }
    char Character(std::string_view section, std::string_view key) const {
        return ParseIniCharacter(doc_.Get(section, key).value_or(""));
    }
    std::string String(std::string_view section, std::string_view key) const {
        return doc_.Get(section, key).value_or("");
    }

private:
    const IniDocument& doc_;
};

} // namespace

void ThrowIfFailed(const SettingsWriteResult& result) {
    if (!result.Ok)
        throw SettingsWriteError(result.Message, result.Error);
}

TMyIniFile::TMyIniFile(std::filesystem::path settingsFile) : path_(std::move(settingsFile)) {
    ReadAll();
}

void TMyIniFile::ReadAll() {
    std::string bytes;
    // A missing or unreadable file reads as an empty one: every key takes its default.
    if (ReadWholeFile(path_, bytes) != 0)
        bytes.clear();
    const IniDocument doc = IniDocument::Parse(bytes);
    const KeyReader read(doc);
    hotKeyEnabled_ = read.Boolean(OptionsSection, "HotKeyEnabled", false);
    hotKeyChar_ = read.Character(OptionsSection, "HotKeyChar");
    useHotKeyCtrl_ = read.Boolean(OptionsSection, "UseHotKeyCtrl", false);
    useHotKeyShift_ = read.Boolean(OptionsSection, "UseHotKeyShift", false);
    useHotKeyAlt_ = read.Boolean(OptionsSection, "UseHotKeyAlt", false);
    // A hot key without any modifier would steal a plain key from every program: a fresh
    // installation, or a file that turned all three off, gets Ctrl+Alt+C (in memory only).
    if (!useHotKeyCtrl_ && !useHotKeyShift_ && !useHotKeyAlt_) {
        useHotKeyCtrl_ = true;
        useHotKeyAlt_ = true;
        hotKeyChar_ = 'C';
    }
    singleClickMode_ = read.Boolean(OptionsSection, "SingleClickMode", true);
    for (std::size_t i = 0; i < colWidths_.size(); ++i) {
        const auto stored = read.StoredInteger(ReportSection, "ColWidth" + std::to_string(i + 1));
        colWidthStored_[i] = stored.has_value();
        colWidths_[i] = stored.value_or(colWidths_[i]);
    }
    left_ = read.Integer(ReportSection, "Left", 0);
    top_ = read.Integer(ReportSection, "Top", 0);
    width_ = read.Integer(ReportSection, "Width", 0);
    height_ = read.Integer(ReportSection, "Height", 0);
    memoHeight_ = read.Integer(ReportSection, "MemoHeight", 0);
    saveTextPath_ = read.String(ReportSection, "SaveTextPath");
    lastName_ = read.String(FilesSection, "LastName");
}

std::int32_t TMyIniFile::ColWidth(int n) const noexcept {
    return n >= 1 && n <= 5 ? colWidths_[static_cast<std::size_t>(n - 1)] : 0;
}

bool TMyIniFile::ColWidthStored(int n) const noexcept {
    return n >= 1 && n <= 5 && colWidthStored_[static_cast<std::size_t>(n - 1)];
}

HotKeyCombination TMyIniFile::HotKeyShortCut() const {
    return TextToShortCut(
        ShortCutText(useHotKeyCtrl_, useHotKeyShift_, useHotKeyAlt_, hotKeyChar_));
}

SettingsWriteResult TMyIniFile::Write(std::string_view section, std::string_view key,
                                      std::string_view value) {
    if (!IniDocument::IsWritableValue(value))
        return SettingsWriteResult::Failure(IoErrorMessage(path_), EINVAL);
    // The file is read again so that keys another program wrote meanwhile are kept; a file
    // that exists but cannot be read is not overwritten.
    std::string bytes;
    if (const int rc = ReadWholeFile(path_, bytes); rc != 0 && rc != ENOENT)
        return SettingsWriteResult::Failure(IoErrorMessage(path_), rc);
    IniDocument doc = IniDocument::Parse(bytes);
    doc.Set(section, key, value);
    if (const int rc = ReplaceWholeFile(path_, doc.Serialize()); rc != 0)
        return SettingsWriteResult::Failure(IoErrorMessage(path_), rc);
    return SettingsWriteResult::Success();
}

SettingsWriteResult TMyIniFile::SetHotKeyEnabled(bool value) {
    hotKeyEnabled_ = value;
    return Write(OptionsSection, "HotKeyEnabled", FormatIniBoolean(value));
}

SettingsWriteResult TMyIniFile::SetHotKeyChar(char value) {
    hotKeyChar_ = value;
    return Write(OptionsSection, "HotKeyChar", FormatIniCharacter(value));
}

SettingsWriteResult TMyIniFile::SetUseHotKeyCtrl(bool value) {
    useHotKeyCtrl_ = value;
    return Write(OptionsSection, "UseHotKeyCtrl", FormatIniBoolean(value));
}

SettingsWriteResult TMyIniFile::SetUseHotKeyShift(bool value) {
    useHotKeyShift_ = value;
    return Write(OptionsSection, "UseHotKeyShift", FormatIniBoolean(value));
}

SettingsWriteResult TMyIniFile::SetUseHotKeyAlt(bool value) {
    useHotKeyAlt_ = value;
    return Write(OptionsSection, "UseHotKeyAlt", FormatIniBoolean(value));
}

SettingsWriteResult TMyIniFile::SetSingleClickMode(bool value) {
    singleClickMode_ = value;
    return Write(OptionsSection, "SingleClickMode", FormatIniBoolean(value));
}

SettingsWriteResult TMyIniFile::SetColWidth(int n, std::int32_t value) {
    if (n < 1 || n > 5)
        return SettingsWriteResult::Failure(IoErrorMessage(path_), EINVAL);
    colWidths_[static_cast<std::size_t>(n - 1)] = value;
    colWidthStored_[static_cast<std::size_t>(n - 1)] = true;
    return Write(ReportSection, "ColWidth" + std::to_string(n), FormatIniInteger(value));
}

SettingsWriteResult TMyIniFile::SetLeft(std::int32_t value) {
    left_ = value;
    return Write(ReportSection, "Left", FormatIniInteger(value));
}

SettingsWriteResult TMyIniFile::SetTop(std::int32_t value) {
    top_ = value;
    return Write(ReportSection, "Top", FormatIniInteger(value));
}

SettingsWriteResult TMyIniFile::SetWidth(std::int32_t value) {
    width_ = value;
    return Write(ReportSection, "Width", FormatIniInteger(value));
}

SettingsWriteResult TMyIniFile::SetHeight(std::int32_t value) {
    height_ = value;
    return Write(ReportSection, "Height", FormatIniInteger(value));
}

SettingsWriteResult TMyIniFile::SetMemoHeight(std::int32_t value) {
    memoHeight_ = value;
    return Write(ReportSection, "MemoHeight", FormatIniInteger(value));
}

SettingsWriteResult TMyIniFile::SetSaveTextPath(std::string value) {
    saveTextPath_ = std::move(value);
    return Write(ReportSection, "SaveTextPath", saveTextPath_);
}

SettingsWriteResult TMyIniFile::SetLastName(std::string value) {
    lastName_ = std::move(value);
    return Write(FilesSection, "LastName", lastName_);
}

} // namespace snipcase
