// The Wayland side connection's decisions, without a compositor: which services a session's
// globals give, which clipboard types are read and how, the title in front as foreign-toplevel
// events arrive, and the pipe reader that never blocks.

#include "core/text/Cp932.h"
#include "platform/wayland/PipeReader.h"
#include "platform/wayland/PipeWriter.h"
#include "platform/wayland/ToplevelTitles.h"
#include "platform/wayland/WaylandChoice.h"
#include "platform/wayland/WaylandMime.h"

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace snipcase::wayland {
namespace {

// What a compositor offers: a list of "interface:version" and whether it answered.
TWaylandOffer Offer(bool connected, std::initializer_list<std::pair<const char*, int>> globals) {
    TWaylandOffer offer;
    offer.Connected = connected;
    std::uint32_t name = 1;
    for (const auto& [interface, version] : globals)
        offer.Globals.push_back({name++, interface, static_cast<std::uint32_t>(version)});
    return offer;
}

struct TChoiceCase {
    const char* Session;
    TWaylandOffer Offered;
    TTextFrom Text;
    TTitleFrom Title;
};

TEST(WaylandChoiceTest, EachServiceFollowsWhatTheSessionOffers) {
    constexpr auto XW = TTextFrom::XWayland;
    constexpr auto DC = TTextFrom::DataControl;
    constexpr auto EX = TTextFrom::ExtDataControl;
    constexpr auto XT = TTitleFrom::XWayland;
    constexpr auto FT = TTitleFrom::ForeignToplevel;
    constexpr auto PW = TTitleFrom::PlasmaWindows;
    const TChoiceCase cases[] = {
        {"X11 session (no display)", Offer(false, {}), XW, XT},
        {"X11 session, stale globals",
         Offer(false, {{"zwlr_data_control_manager_v1", 2}, {"wl_seat", 7}}), XW, XT},
        {"sway 1.7",
         Offer(true, {{"wl_seat", 7},
                      {"zwlr_foreign_toplevel_manager_v1", 3},
                      {"zwlr_data_control_manager_v1", 2},
                      {"wl_data_device_manager", 3}}),
         DC, FT},
        {"older wlroots (v1 of both)",
         Offer(true, {{"wl_seat", 5},
                      {"zwlr_foreign_toplevel_manager_v1", 1},
                      {"zwlr_data_control_manager_v1", 1}}),
         DC, FT},
        {"KWin 5.27 with the desktop entry's grant",
         Offer(true, {{"wl_seat", 8},
                      {"zwlr_data_control_manager_v1", 2},
                      {"org_kde_plasma_window_management", 16}}),
         DC, PW},
        {"KWin 5.27 without the grant (window management hidden)",
         Offer(true, {{"wl_seat", 8}, {"zwlr_data_control_manager_v1", 2}}), DC, XT},
        {"Plasma 6 (window management beyond the version spoken)",
         Offer(true, {{"wl_seat", 9},
                      {"org_kde_plasma_window_management", 18},
                      {"zwlr_data_control_manager_v1", 2}}),
         DC, PW},
        {"window management older than windows by uuid",
         Offer(true, {{"wl_seat", 8},
                      {"zwlr_data_control_manager_v1", 2},
                      {"org_kde_plasma_window_management", 12}}),
         DC, XT},
        {"both title sources: foreign-toplevel needs no grant",
         Offer(true, {{"org_kde_plasma_window_management", 16},
                      {"zwlr_foreign_toplevel_manager_v1", 3},
                      {"wl_seat", 8},
                      {"zwlr_data_control_manager_v1", 2}}),
         DC, FT},
        {"window management without data-control: title alone is not taken",
         Offer(true, {{"wl_seat", 8}, {"org_kde_plasma_window_management", 16}}), XW, XT},
        {"GNOME 43 (neither)",
         Offer(true, {{"wl_seat", 8}, {"wl_data_device_manager", 3}, {"gtk_shell1", 5}}), XW, XT},
        {"toplevels only: title alone is not taken",
         Offer(true, {{"wl_seat", 7}, {"zwlr_foreign_toplevel_manager_v1", 3}}), XW, XT},
        {"data-control without a seat", Offer(true, {{"zwlr_data_control_manager_v1", 2}}), XW, XT},
        {"newer wlroots (both data-controls): the standard one",
         Offer(true, {{"wl_seat", 9},
                      {"zwlr_data_control_manager_v1", 2},
                      {"ext_data_control_manager_v1", 1},
                      {"zwlr_foreign_toplevel_manager_v1", 3}}),
         EX, FT},
        {"the standard data-control alone",
         Offer(true, {{"ext_data_control_manager_v1", 1}, {"wl_seat", 9}}), EX, XT},
        {"the standard data-control without a seat",
         Offer(true, {{"ext_data_control_manager_v1", 1}}), XW, XT},
        {"data-control at version 0",
         Offer(true, {{"wl_seat", 7}, {"zwlr_data_control_manager_v1", 0}}), XW, XT},
    };
    for (const TChoiceCase& c : cases) {
        const TClipboardChoice choice = ChooseClipboardServices(c.Offered);
        EXPECT_EQ(choice.Text, c.Text) << c.Session;
        EXPECT_EQ(choice.Title, c.Title) << c.Session;
        EXPECT_EQ(choice.UsesWayland(), c.Text != XW || c.Title != XT) << c.Session;
    }
}

TEST(WaylandChoiceTest, GlobalsAreBoundAtTheLowerOfOfferedAndSpoken) {
    const TWaylandOffer sway = Offer(true, {{"zwlr_data_control_manager_v1", 2},
                                            {"zwlr_foreign_toplevel_manager_v1", 5},
                                            {"wl_seat", 7}});
    EXPECT_EQ(BindVersion(sway, DataControlInterface, DataControlVersion), 2u);
    EXPECT_EQ(BindVersion(sway, ToplevelInterface, ToplevelVersion), 3u);
    EXPECT_EQ(BindVersion(sway, SeatInterface, SeatVersion), 1u);
    EXPECT_EQ(BindVersion(sway, "wl_output", 4), 0u);
    EXPECT_EQ(BindVersion(Offer(true, {{"zwlr_data_control_manager_v1", 1}}), DataControlInterface,
                          DataControlVersion),
              1u);
}

// The standard data-control is spoken through the wlroots glue (WaylandClipboardSource.cpp):
// every message must have the same name, argument types and order, and object types named alike.
TEST(WaylandChoiceTest, TheStandardDataControlCarriesTheWlrootsMessages) {
    const auto plain = [](std::string_view signature) {
        std::string letters; // without the "since" version, which the wlroots one gives
        for (const char c : signature) {
            if (c < '0' || c > '9')
                letters += c;
        }
        return letters;
    };
    const auto typeName = [](const wl_interface* type) {
        if (type == nullptr)
            return std::string();
        std::string name = type->name;
        return name.starts_with("ext_") ? "zwlr_" + name.substr(4) : name;
    };
    const auto same = [&](const wl_message* ext, const wl_message* wlr, int count) {
        for (int m = 0; m < count; ++m) {
            SCOPED_TRACE(wlr[m].name);
            EXPECT_STREQ(ext[m].name, wlr[m].name);
            const std::string signature = plain(ext[m].signature);
            ASSERT_EQ(signature, plain(wlr[m].signature));
            const auto arguments =
                std::count_if(signature.begin(), signature.end(), [](char c) { return c != '?'; });
            for (int a = 0; a < arguments; ++a)
                EXPECT_EQ(typeName(ext[m].types[a]), typeName(wlr[m].types[a])) << a;
        }
    };
    const std::pair<const wl_interface*, const wl_interface*> interfaces[] = {
        {&ext_data_control_manager_v1_interface, &zwlr_data_control_manager_v1_interface},
        {&ext_data_control_device_v1_interface, &zwlr_data_control_device_v1_interface},
        {&ext_data_control_source_v1_interface, &zwlr_data_control_source_v1_interface},
        {&ext_data_control_offer_v1_interface, &zwlr_data_control_offer_v1_interface},
    };
    for (const auto& [ext, wlr] : interfaces) {
        SCOPED_TRACE(ext->name);
        EXPECT_EQ(typeName(ext), typeName(wlr));
        ASSERT_EQ(ext->method_count, wlr->method_count);
        ASSERT_EQ(ext->event_count, wlr->event_count);
        same(ext->methods, wlr->methods, ext->method_count);
        same(ext->events, wlr->events, ext->event_count);
    }
}

struct TMimeCase {
    std::vector<std::string> Offered;
    std::string Text;
    std::string Address;
};

TEST(WaylandMimeTest, TextAndAddressTypesInOrderOfPreference) {
    const TMimeCase cases[] = {
        // Firefox on Wayland.
        {{"text/html", "text/_moz_htmlcontext", "text/x-moz-url-priv", "text/plain;charset=utf-8",
          "text/plain", "UTF8_STRING"},
         "text/plain;charset=utf-8",
         "text/x-moz-url-priv"},
        // Chromium.
        {{"chromium/x-source-url", "text/plain", "UTF8_STRING", "text/html"},
         "UTF8_STRING",
         "chromium/x-source-url"},
        // Both addresses: Firefox's wins, as on X11.
        {{"chromium/x-source-url", "text/x-moz-url-priv", "text/plain"},
         "text/plain",
         "text/x-moz-url-priv"},
        // wl-copy's usual offer.
        {{"text/plain", "text/plain;charset=utf-8", "TEXT", "STRING", "UTF8_STRING"},
         "text/plain;charset=utf-8",
         ""},
        // An image, and types that merely look like text.
        {{"image/png", "text/html", "text/uri-list", "TEXT", "STRING", "text/plain;charset=UTF-16"},
         "",
         ""},
        {{}, "", ""},
    };
    for (const TMimeCase& c : cases) {
        EXPECT_EQ(ChooseTextMime(c.Offered), c.Text) << c.Offered.size();
        EXPECT_EQ(ChooseAddressMime(c.Offered), c.Address) << c.Offered.size();
    }
}

std::string Utf16Le(std::u16string_view text, bool mark) {
    std::string bytes;
    if (mark)
        bytes += "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST(WaylandMimeTest, AddressBytesBecomeTheAddressField) {
    const std::string long256(300, 'a');
    struct TCase {
        const char* Mime;
        std::string Bytes;
        std::string Cp932;
    } cases[] = {
        {"text/x-moz-url-priv", Utf16Le(u"https://example.org/\u691C\u7D22", false),
         "https://example.org/" + Utf8ToCp932("検索")},
        {"text/x-moz-url-priv", Utf16Le(u"https://example.org/a", true), "https://example.org/a"},
        {"text/x-moz-url-priv", "https://example.org/utf8\n", "https://example.org/utf8"},
        // Firefox may put the title on a second line.
        {"text/x-moz-url-priv", Utf16Le(u"https://example.org/x\r\nPage", false),
         "https://example.org/x"},
        {"chromium/x-source-url", " https://example.org/c\n", "https://example.org/c"},
        {"chromium/x-source-url", "https://" + long256, ("https://" + long256).substr(0, 255)},
        {"chromium/x-source-url", "", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(AddressFromBytes(c.Mime, c.Bytes), c.Cp932) << c.Mime << " " << c.Cp932;
}

// Foreign-toplevel events, applied one after another, with the title in front expected after
// each.
struct TStep {
    char Event; // t = title, a = activated, d = deactivated, D = done, c = closed
    TToplevelTitles::TId Id;
    const char* Title;
    const char* Front;
};

void RunSteps(const char* what, std::initializer_list<TStep> steps) {
    TToplevelTitles titles;
    int index = 0;
    for (const TStep& step : steps) {
        switch (step.Event) {
        case 't':
            titles.Title(step.Id, step.Title);
            break;
        case 'a':
            titles.Activated(step.Id, true);
            break;
        case 'd':
            titles.Activated(step.Id, false);
            break;
        case 'D':
            titles.Done(step.Id);
            break;
        case 'c':
            titles.Closed(step.Id);
            break;
        }
        EXPECT_EQ(titles.FrontTitle(), step.Front) << what << ", step " << index;
        ++index;
    }
}

TEST(ToplevelTitlesTest, TheTitleInFrontFollowsActivationAndIgnoresSwitchGaps) {
    RunSteps("nothing is in front before any window", {{'t', 1, "Editor", ""}, {'D', 1, "", ""}});
    RunSteps("state and title count only once done", {{'t', 1, "Editor", ""},
                                                      {'a', 1, "", ""},
                                                      {'D', 1, "", "Editor"},
                                                      {'t', 1, "Editor - saved", "Editor"},
                                                      {'D', 1, "", "Editor - saved"}});
    RunSteps("a switch: the old window lets go before the new one takes over",
             {{'t', 1, "Wayland窓", ""},
              {'a', 1, "", ""},
              {'D', 1, "", "Wayland窓"},
              {'t', 2, "Other", "Wayland窓"},
              {'D', 2, "", "Wayland窓"},
              {'d', 1, "", "Wayland窓"},
              {'D', 1, "", "Wayland窓"},
              {'a', 2, "", "Wayland窓"},
              {'D', 2, "", "Other"}});
    RunSteps("a new window is activated before its title arrives",
             {{'t', 1, "Old", ""},
              {'a', 1, "", ""},
              {'D', 1, "", "Old"},
              {'a', 2, "", "Old"},
              {'D', 2, "", "Old"},
              {'t', 2, "", "Old"},
              {'D', 2, "", "Old"},
              {'t', 2, "New", "Old"},
              {'D', 2, "", "New"},
              // The old one's later renames no longer show.
              {'t', 1, "Old renamed", "New"},
              {'D', 1, "", "New"}});
    RunSteps("closing the window in front empties the title; closing another does not",
             {{'t', 1, "Front", ""},
              {'a', 1, "", ""},
              {'D', 1, "", "Front"},
              {'t', 2, "Back", "Front"},
              {'D', 2, "", "Front"},
              {'c', 2, "", "Front"},
              {'c', 1, "", ""}});
    RunSteps("the last titled window closes while a titleless one is in front",
             {{'t', 1, "Titled", ""},
              {'a', 1, "", ""},
              {'D', 1, "", "Titled"},
              {'a', 2, "", "Titled"},
              {'d', 1, "", "Titled"},
              {'D', 1, "", "Titled"},
              {'D', 2, "", "Titled"},
              {'c', 1, "", ""},
              {'t', 2, "Late", ""},
              {'D', 2, "", "Late"}});
}

// Runs the event loop until done is set (the reader reports from the loop).
template <typename Predicate> bool RunUntil(Predicate done, int limitMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

struct TPipeFixture : testing::Test {
    int fds[2] = {-1, -1};
    void SetUp() override { ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
    void TearDown() override {
        if (fds[1] >= 0)
            ::close(fds[1]);
    }
};

using PipeReaderTest = TPipeFixture;

TEST_F(PipeReaderTest, ReadsEverythingAWriterSendsWhileTheLoopRuns) {
    // More than the pipe buffer and a reading slice, written in pieces as the loop turns.
    std::string sent(9 << 20, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>('a' + i % 23);
    std::optional<std::pair<bool, std::string>> result;
    TPipeReader reader(fds[0],
                       [&](bool ok, std::string bytes) { result.emplace(ok, std::move(bytes)); });
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    std::size_t written = 0;
    ASSERT_TRUE(RunUntil([&] {
        while (written < sent.size()) {
            const ssize_t n = ::write(fds[1], sent.data() + written, sent.size() - written);
            if (n <= 0)
                return false;
            written += static_cast<std::size_t>(n);
        }
        if (fds[1] >= 0) {
            ::close(fds[1]);
            fds[1] = -1;
        }
        return result.has_value();
    }));
    EXPECT_TRUE(result->first);
    EXPECT_EQ(result->second.size(), sent.size());
    EXPECT_TRUE(result->second == sent);
}

TEST_F(PipeReaderTest, ASilentWriterIsGivenUpWithWhatItSent) {
    ASSERT_EQ(::write(fds[1], "part", 4), 4);
    std::optional<std::pair<bool, std::string>> result;
    TPipeReader reader(
        fds[0], [&](bool ok, std::string bytes) { result.emplace(ok, std::move(bytes)); },
        std::chrono::milliseconds(200));
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->first);
    EXPECT_EQ(result->second, "part");
}

TEST_F(PipeReaderTest, AnEmptyWriteIsAnEmptyText) {
    ::close(fds[1]);
    fds[1] = -1;
    std::optional<std::pair<bool, std::string>> result;
    TPipeReader reader(fds[0],
                       [&](bool ok, std::string bytes) { result.emplace(ok, std::move(bytes)); });
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->first);
    EXPECT_EQ(result->second, "");
}

using PipeWriterTest = TPipeFixture;

TEST_F(PipeWriterTest, WritesATextLargerThanThePipeWhileTheReaderTakesIt) {
    auto text = std::make_shared<const std::string>(5 << 20, 'x');
    bool done = false;
    TPipeWriter writer(fds[1], text, [&] { done = true; });
    fds[1] = -1; // the writer's now
    std::optional<std::pair<bool, std::string>> result;
    TPipeReader reader(fds[0],
                       [&](bool ok, std::string bytes) { result.emplace(ok, std::move(bytes)); });
    ASSERT_TRUE(RunUntil([&] { return done && result.has_value(); }));
    EXPECT_TRUE(result->first);
    EXPECT_TRUE(result->second == *text);
}

TEST_F(PipeWriterTest, AReaderThatGoesAwayEndsTheWriteAndNotTheProgram) {
    auto text = std::make_shared<const std::string>(1 << 20, 'y');
    ::close(fds[0]);
    bool done = false;
    TPipeWriter writer(fds[1], text, [&] { done = true; });
    fds[1] = -1;
    // Without care, the write raises SIGPIPE and this process ends here.
    ASSERT_TRUE(RunUntil([&] { return done; }));
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "SIGPIPE left pending";
}

TEST_F(PipeWriterTest, AReaderThatTakesNothingIsGivenUp) {
    auto text = std::make_shared<const std::string>(1 << 20, 'z');
    bool done = false;
    TPipeWriter writer(
        fds[1], text, [&] { done = true; }, std::chrono::milliseconds(200));
    fds[1] = -1;
    ASSERT_TRUE(RunUntil([&] { return done; }));
    // The write end is closed: the reader sees the end after what fitted into the pipe.
    std::string got(2 << 20, '\0');
    std::size_t total = 0;
    ssize_t n;
    while ((n = ::read(fds[0], got.data() + total, got.size() - total)) > 0)
        total += static_cast<std::size_t>(n);
    EXPECT_EQ(n, 0);
    EXPECT_GT(total, 0u);
    EXPECT_LT(total, text->size());
    ::close(fds[0]);
}

} // namespace
} // namespace snipcase::wayland
