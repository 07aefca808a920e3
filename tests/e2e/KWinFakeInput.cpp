// Presses keys in a KWin session through KWin's fake input protocol, as a keyboard would: the
// compositor routes them to the focused window and to its global shortcuts alike.
//
//   kwin_fake_input key COMBINATION...   presses each combination ("ctrl+alt+c", "Return"):
//                                        the modifiers down, the key down and up, the
//                                        modifiers up in reverse order
//   kwin_fake_input type TEXT            types TEXT (a-z, A-Z, 0-9, space), one key at a time
//
// KWin offers org_kde_kwin_fake_input only to a program named by a desktop entry with
// X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input and this program's absolute path in Exec=.
// Exit codes: 0 done, 2 wrong call or a key it does not know, 3 no display or the interface
// not offered (the entry is missing or wrong).

#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <wayland-client.h>

namespace {

constexpr std::uint32_t Released = 0;
constexpr std::uint32_t Pressed = 1;

struct TFakeInput final {
    wl_display* Display = nullptr;
    org_kde_kwin_fake_input* Input = nullptr;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version) {
    auto* input = static_cast<TFakeInput*>(data);
    // Keys came with version 4.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        input->Input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    }
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

const std::map<std::string, std::uint32_t, std::less<>>& NamedKeys() {
    static const std::map<std::string, std::uint32_t, std::less<>> keys = {
        {"ctrl", KEY_LEFTCTRL},  {"alt", KEY_LEFTALT},  {"shift", KEY_LEFTSHIFT},
        {"super", KEY_LEFTMETA}, {"Return", KEY_ENTER}, {"Escape", KEY_ESC},
        {"Tab", KEY_TAB},        {"space", KEY_SPACE},  {"BackSpace", KEY_BACKSPACE},
        {"Up", KEY_UP},          {"Down", KEY_DOWN},    {"Left", KEY_LEFT},
        {"Right", KEY_RIGHT},    {"Home", KEY_HOME},    {"End", KEY_END},
        {"F1", KEY_F1},          {"F2", KEY_F2},        {"F4", KEY_F4},
        {"F10", KEY_F10},        {"Delete", KEY_DELETE}};
    return keys;
}

// The evdev code of a letter, digit or named key (US layout, as KWin starts with).
std::optional<std::uint32_t> KeyCode(std::string_view name) {
    static constexpr std::uint32_t Letters[] = {
        KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
        KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
    static constexpr std::uint32_t Digits[] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4,
                                               KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};
    if (name.size() == 1) {
        const auto c =
            static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(name[0])));
        if (c >= 'a' && c <= 'z')
            return Letters[c - 'a'];
        if (c >= '0' && c <= '9')
            return Digits[c - '0'];
        if (c == ' ')
            return KEY_SPACE;
        return std::nullopt;
    }
    const auto found = NamedKeys().find(name);
    return found != NamedKeys().end() ? std::optional(found->second) : std::nullopt;
}

// A combination's codes, modifiers first; empty when a part is unknown.
std::vector<std::uint32_t> Combination(std::string_view text) {
    std::vector<std::uint32_t> codes;
    while (true) {
        const std::size_t plus = text.find('+', 1);
        const auto code = KeyCode(text.substr(0, plus));
        if (!code)
            return {};
        codes.push_back(*code);
        if (plus == std::string_view::npos)
            return codes;
        text.remove_prefix(plus + 1);
    }
}

// Each key waits for the compositor's answer before the next, so that a client sees them in
// order and KWin never merges them.
void Press(TFakeInput& input, const std::vector<std::uint32_t>& codes) {
    for (const std::uint32_t code : codes) {
        org_kde_kwin_fake_input_keyboard_key(input.Input, code, Pressed);
        wl_display_roundtrip(input.Display);
    }
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
        org_kde_kwin_fake_input_keyboard_key(input.Input, *code, Released);
        wl_display_roundtrip(input.Display);
    }
}

int Usage() {
    std::fprintf(stderr, "usage: kwin_fake_input key COMBINATION... | type TEXT\n");
    return 2;
}

// The key presses the command line asks for, or nothing when it is wrong.
std::optional<std::vector<std::vector<std::uint32_t>>> Presses(int argc, char** argv) {
    const std::string_view mode = argc > 2 ? argv[1] : "";
    std::vector<std::vector<std::uint32_t>> presses;
    if (mode == "key") {
        for (int i = 2; i < argc; ++i) {
            presses.push_back(Combination(argv[i]));
            if (presses.back().empty())
                return std::nullopt;
        }
    } else if (mode == "type" && argc == 3) {
        for (const char c : std::string_view(argv[2])) {
            const auto code = KeyCode(std::string_view(&c, 1));
            if (!code)
                return std::nullopt;
            if (std::isupper(static_cast<unsigned char>(c)))
                presses.push_back({KEY_LEFTSHIFT, *code});
            else
                presses.push_back({*code});
        }
    } else {
        return std::nullopt;
    }
    return presses;
}

} // namespace

int main(int argc, char** argv) {
    const auto presses = Presses(argc, argv);
    if (!presses)
        return Usage();
    TFakeInput input;
    input.Display = wl_display_connect(nullptr);
    if (input.Display == nullptr) {
        std::fprintf(stderr, "kwin_fake_input: no Wayland display\n");
        return 3;
    }
    static const wl_registry_listener listener = {Global, GlobalRemove};
    wl_registry* registry = wl_display_get_registry(input.Display);
    wl_registry_add_listener(registry, &listener, &input);
    wl_display_roundtrip(input.Display);
    if (input.Input == nullptr) {
        std::fprintf(stderr, "kwin_fake_input: org_kde_kwin_fake_input (version 4) is not "
                             "offered to this program\n");
        wl_display_disconnect(input.Display);
        return 3;
    }
    org_kde_kwin_fake_input_authenticate(input.Input, "snipcase tests", "end-to-end tests");
    wl_display_roundtrip(input.Display);
    for (const auto& codes : *presses)
        Press(input, codes);
    const int error = wl_display_get_error(input.Display);
    org_kde_kwin_fake_input_destroy(input.Input);
    wl_registry_destroy(registry);
    wl_display_disconnect(input.Display);
    if (error != 0) {
        std::fprintf(stderr, "kwin_fake_input: the connection failed (%s)\n", std::strerror(error));
        return 3;
    }
    return 0;
}
