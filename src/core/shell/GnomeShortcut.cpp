#include "core/shell/GnomeShortcut.h"

#include "core/text/NameHash.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace snipcase {

namespace {

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? std::string("no reason given") : line;
}

Outcome Failed(const std::string& what, const TProgramRun& run) {
    if (!run.Started)
        return {false, "cannot run gsettings (is it installed? Debian: libglib2.0-bin)"};
    return {false, what + ": " + FirstLine(run.Errors)};
}

std::string EntryTarget(const std::string& path) {
    return std::string(CustomKeybindingSchema) + ":" + path;
}

// The list of custom keybindings, or why it cannot be read.
std::optional<std::vector<std::string>> ReadList(const TGsettings& gsettings, Outcome& failure) {
    const TProgramRun run = gsettings({"get", MediaKeysSchema, CustomKeybindingsKey});
    if (!run.Succeeded()) {
        failure = Failed("cannot read GNOME's custom shortcuts", run);
        return std::nullopt;
    }
    std::string text = run.Output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    std::optional<std::vector<std::string>> list = ParseGvariantStrings(text);
    if (!list)
        failure = {false, "GNOME's custom shortcut list is not a list of paths: " + text};
    return list;
}

} // namespace

std::optional<std::vector<std::string>> ParseGvariantStrings(std::string_view text) {
    const auto skipBlanks = [&text](std::size_t at) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        return at;
    };
    std::size_t at = skipBlanks(0);
    if (text.substr(at, 3) == "@as")
        at = skipBlanks(at + 3);
    if (at >= text.size() || text[at] != '[')
        return std::nullopt;
    std::vector<std::string> strings;
    at = skipBlanks(at + 1);
    if (at < text.size() && text[at] == ']')
        return skipBlanks(at + 1) == text.size() ? std::optional(strings) : std::nullopt;
    for (;;) {
        if (at >= text.size() || (text[at] != '\'' && text[at] != '"'))
            return std::nullopt;
        const char quote = text[at++];
        std::string value;
        for (;; ++at) {
            if (at >= text.size())
                return std::nullopt;
            if (text[at] == quote)
                break;
            if (text[at] == '\\') {
                if (++at >= text.size())
                    return std::nullopt;
            }
            value += text[at];
        }
        strings.push_back(std::move(value));
        at = skipBlanks(at + 1);
        if (at < text.size() && text[at] == ',') {
            at = skipBlanks(at + 1);
            continue;
        }
        if (at < text.size() && text[at] == ']' && skipBlanks(at + 1) == text.size())
            return strings;
        return std::nullopt;
    }
}

std::string FormatGvariantString(std::string_view value) {
    std::string text = "'";
    for (const char c : value) {
        if (c == '\'' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + "'";
}

std::string FormatGvariantStrings(const std::vector<std::string>& strings) {
    std::string text = "[";
    for (const std::string& value : strings) {
        if (text.size() > 1)
            text += ", ";
        text += FormatGvariantString(value);
    }
    return text + "]";
}

std::string GnomeAccelerator(HotKeyCombination combination) {
    const HotKeyParts parts = SplitHotKey(combination);
    const char key = parts.KeyChar();
    if (key == 0)
        return {};
    std::string accelerator;
    if (parts.ctrl)
        accelerator += "<Control>";
    if (parts.shift)
        accelerator += "<Shift>";
    if (parts.alt)
        accelerator += "<Alt>";
    const bool letter = key >= 'A' && key <= 'Z';
    return accelerator + static_cast<char>(letter ? key - 'A' + 'a' : key);
}

std::string ShellCommandLine(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& arg : argv) {
        if (!line.empty())
            line += ' ';
        line += '\'';
        for (const char c : arg) {
            if (c == '\'')
                line += "'\\''";
            else
                line += c;
        }
        line += '\'';
    }
    return line;
}

std::string GnomeShortcutPath(std::string_view programFile, std::string_view dataDir) {
    std::string key(programFile);
    key += '\0';
    key += dataDir;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(NameHash(key)));
    return std::string(CustomKeybindingsFolder) + "snipcase-" + digits + "/";
}

TProgramRun RunGsettings(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"gsettings"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

Outcome EnableGnomeShortcut(std::string_view programFile, std::string_view dataDir,
                            HotKeyCombination combination, const TGsettings& gsettings) {
    const std::string accelerator = GnomeAccelerator(combination);
    if (accelerator.empty())
        return {false, "the settings name no hot key: choose one in the options dialog first"};
    Outcome failure;
    std::optional<std::vector<std::string>> list = ReadList(gsettings, failure);
    if (!list)
        return failure;
    std::vector<std::string> command{std::string(programFile), "--register"};
    if (!dataDir.empty()) {
        command.emplace_back("--data-dir");
        command.emplace_back(dataDir);
    }
    const std::string path = GnomeShortcutPath(programFile, dataDir);
    const std::string target = EntryTarget(path);
    // The entry first, the list last: the desktop picks the entry up complete.
    const std::pair<const char*, std::string> keys[] = {
        {"name", GnomeShortcutName},
        {"command", ShellCommandLine(command)},
        {"binding", accelerator},
    };
    for (const auto& [key, value] : keys) {
        const TProgramRun run = gsettings({"set", target, key, FormatGvariantString(value)});
        if (!run.Succeeded())
            return Failed("cannot write the GNOME shortcut", run);
    }
    if (std::find(list->begin(), list->end(), path) == list->end()) {
        list->push_back(path);
        const TProgramRun run =
            gsettings({"set", MediaKeysSchema, CustomKeybindingsKey, FormatGvariantStrings(*list)});
        if (!run.Succeeded())
            return Failed("cannot add to GNOME's custom shortcuts", run);
    }
    return {true, "GNOME shortcut " + accelerator + " runs: " + ShellCommandLine(command)};
}

Outcome DisableGnomeShortcut(std::string_view programFile, std::string_view dataDir,
                             const TGsettings& gsettings) {
    Outcome failure;
    std::optional<std::vector<std::string>> list = ReadList(gsettings, failure);
    if (!list)
        return failure;
    const std::string path = GnomeShortcutPath(programFile, dataDir);
    const auto end = std::remove(list->begin(), list->end(), path);
    const bool listed = end != list->end();
    list->erase(end, list->end());
    if (listed) {
        const TProgramRun run =
            gsettings({"set", MediaKeysSchema, CustomKeybindingsKey, FormatGvariantStrings(*list)});
        if (!run.Succeeded())
            return Failed("cannot remove from GNOME's custom shortcuts", run);
    }
    for (const char* key : {"name", "command", "binding"}) {
        const TProgramRun run = gsettings({"reset", EntryTarget(path), key});
        if (!run.Succeeded())
            return Failed("cannot clear the GNOME shortcut", run);
    }
    return {true, listed ? "GNOME shortcut removed" : "no GNOME shortcut of this copy was there"};
}

} // namespace snipcase
