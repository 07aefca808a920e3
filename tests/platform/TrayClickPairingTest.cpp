#include "platform/TrayClickPairing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snipcase {
namespace {

constexpr int Interval = 400;

// One tray event: an activation (a D-Bus Activate or an XEmbed press) or the toolkit's own
// double click, at a time in milliseconds.
struct TEvent {
    bool toolkitDouble;
    long long at;
};

struct PairingCase {
    const char* name;
    std::vector<TEvent> events;
    std::string expected; // one letter per event: S single, D double, - nothing
};

void PrintTo(const PairingCase& c, std::ostream* os) {
    *os << c.name;
}

class TrayClickPairingTest : public ::testing::TestWithParam<PairingCase> {};

TEST_P(TrayClickPairingTest, ReportsEachClickOnce) {
    TTrayClickPairing pairing;
    std::string got;
    for (const TEvent& event : GetParam().events) {
        const TrayClick click = event.toolkitDouble ? pairing.ToolkitDoubleClick(event.at, Interval)
                                                    : pairing.Activation(event.at, Interval);
        got += click == TrayClick::Single ? 'S' : click == TrayClick::Double ? 'D' : '-';
    }
    EXPECT_EQ(got, GetParam().expected);
}

constexpr bool A = false; // an activation
constexpr bool T = true;  // the toolkit's double click

INSTANTIATE_TEST_SUITE_P(
    Table, TrayClickPairingTest,
    ::testing::Values(
        // D-Bus panels: every click is an activation.
        PairingCase{"DBusDoubleClick", {{A, 1000}, {A, 1200}}, "SD"},
        PairingCase{"DBusSlowClicksStaySingle", {{A, 1000}, {A, 1400}, {A, 1900}}, "SSS"},
        PairingCase{"DBusJustInside", {{A, 1000}, {A, 1399}}, "SD"},
        // A third quick click starts a new pair instead of making another double click.
        PairingCase{"DBusTripleClick", {{A, 1000}, {A, 1100}, {A, 1200}}, "SDS"},
        PairingCase{"DBusTwoDoubleClicks", {{A, 1000}, {A, 1100}, {A, 1600}, {A, 1700}}, "SDSD"},
        // XEmbed: the toolkit reports the press, then its own double click.
        PairingCase{"XEmbedDoubleClick", {{A, 1000}, {T, 1150}}, "SD"},
        PairingCase{"XEmbedDoubleThenClick", {{A, 1000}, {T, 1150}, {A, 1300}}, "SDS"},
        // A toolkit that reports both presses and then its double click: counted once.
        PairingCase{"BothPressesAndToolkitDouble", {{A, 1000}, {A, 1150}, {T, 1150}}, "SD-"},
        // A toolkit double click long after a pair is a new one.
        PairingCase{"LateToolkitDouble", {{A, 1000}, {A, 1100}, {T, 2000}}, "SDD"},
        // A clock that went back never pairs.
        PairingCase{"ClockBackwards", {{A, 1000}, {A, 900}}, "SS"}));

} // namespace
} // namespace snipcase
