#include "core/report/ReportGeometry.h"

#include <gtest/gtest.h>

using namespace snipcase;

TEST(ReportGeometry, RestoreUsesSavedBoundsOnlyInsideTheSignedLimits) {
    const WindowBounds desktop{0, 0, 1280, 1024};
    const WindowBounds centred{(1280 - 690) / 2, (1024 - 511) / 2, 690, 511};
    struct Case {
        WindowBounds saved;
        bool used;
    };
    const Case cases[] =
        {
            {{0, 0, 0, 0}, false}, // never saved
            {{10, 20, 300, 200}, true},
            {{10, 20, 100, 200}, false}, // width exactly 100: all four ignored
            {{10, 20, 101, 200}, true},
            {{10, 20, 300, 100}, false},
            {{10, 20, 300, 101}, true},
            {{-49, 20, 300, 200}, true},
            {{-50, 20, 300, 200}, false},
            {{10, -49, 300, 200}, true},
            {{10, -50, 300, 200}, false},
            {{3000, 3000, 5000, 5000}, true}, // no check against the desktop
        };
    for (const Case& c : cases) {
        const ReportPlacement p = RestoreReportPlacement(c.saved, desktop);
        EXPECT_EQ(p.Saved, c.used)
            << c.saved.Left << "," << c.saved.Top << " " << c.saved.Width << "x" << c.saved.Height;
        EXPECT_EQ(p.Bounds, c.used ? c.saved : centred);
    }
    // Centred on the desktop's own area, halves rounded toward zero.
    EXPECT_EQ(RestoreReportPlacement({}, {100, 50, 691, 512}).Bounds,
              (WindowBounds{100, 50, 690, 511}));
    EXPECT_EQ(RestoreReportPlacement({}, {0, 0, 600, 400}).Bounds,
              (WindowBounds{-45, -55, 690, 511}));
}

TEST(ReportGeometry, EditorAndBottomPaneHeights) {
    struct Case {
        int client;
        int saved;
        int height;
    };
    const Case editor[] = {
        {465, 0, 232},               // never saved: half, rounded down
        {465, 9, 232},               // below 10
        {465, 10, 10},               // 10 is taken
        {465, 249, 249},             // the design's value
        {465, 465, 465},             // the whole client height is allowed
        {465, 466, 232},             // above it is not
        {465, -3, 232},  {9, 10, 4}, // a client lower than 10 never takes the saved value
    };
    for (const Case& c : editor)
        EXPECT_EQ(InitialEditorHeight(c.client, c.saved), c.height) << c.client << " " << c.saved;

    const Case bottom[] = {
        {400, 249, 249}, // (main client, bottom, result)
        {249, 249, 124}, {200, 249, 100}, {250, 249, 249}, {1, 5, 0},
    };
    for (const Case& c : bottom)
        EXPECT_EQ(BottomPaneHeight(c.saved, c.client), c.height) << c.client << " " << c.saved;
}

TEST(ReportGeometry, NumberColumnFitsTheHighestNumberAndKeepsItsDesignWidth) {
    struct Case {
        int textWidth;
        int gridLine;
        int width;
    };
    const Case cases[] = {
        {0, 1, 45},  // no records
        {37, 1, 45}, // 2 + 37 + 5 + 1 = 45: the design width is enough
        {38, 1, 46}, // one pixel more and it grows
        {42, 1, 50}, // "999999" in a font with 7-pixel digits
        {42, 0, 49}, // no grid line to spare
        {90, 1, 98},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberColumnWidth(c.textWidth, c.gridLine), c.width) << c.textWidth;
}

TEST(ReportGeometry, OpeningWidthsKeepStoredOnesAndWidenDefaultsToTheirContents) {
    using Stored = std::array<std::optional<int>, ReportSavedColumns>;
    using Needs = std::array<ColumnNeed, ReportSavedColumns>;
    const ColumnWidths defaults{55, 55, 160, 160, 160};
    const Needs dateAndTime{{{61, 52}, {58, 40}, {}, {}, {}}};
    struct Case {
        Stored stored;
        Needs needs;
        ColumnWidths widths;
    };
    const Case cases[] = {
        // Nothing stored: date and time as wide as their texts, the others their defaults.
        {{}, dateAndTime, {61, 58, 160, 160, 160}},
        // The header (with the sort picture) may need more than the text.
        {{}, {{{50, 66}, {50, 51}, {}, {}, {}}}, {66, 55, 160, 160, 160}},
        // A font smaller than the design's keeps the design widths.
        {{}, {{{40, 30}, {40, 30}, {}, {}, {}}}, defaults},
        // A stored width is the user's choice, even a narrow one.
        {{50, std::nullopt, 90, std::nullopt, 0}, dateAndTime, {50, 58, 90, 160, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpeningColumnWidths(c.stored, defaults, c.needs), c.widths);
}

TEST(ReportGeometry, OnlyColumnsResizedSinceOpeningAreWritten) {
    struct Case {
        ColumnWidths shown;
        ColumnWidths current;
        std::vector<int> changed;
    };
    const Case cases[] = {
        {{60, 60, 150, 150, 150}, {60, 60, 150, 150, 150}, {}},
        {{60, 60, 150, 150, 150}, {61, 60, 150, 150, 149}, {1, 5}},
        {{0, 0, 0, 0, 0}, {64, 64, 64, 64, 64}, {1, 2, 3, 4, 5}},
        {{60, 60, 150, 150, 150}, {60, 60, 151, 150, 150}, {3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChangedColumnWidths(c.shown, c.current), c.changed);
}

TEST(ReportGeometry, DialogCentredOverTheWindowHalvesTowardZero) {
    struct Case {
        WindowBounds window;
        int width;
        int height;
        WindowPoint topLeft;
    };
    const Case cases[] = {
        {{100, 50, 690, 511}, 322, 160, {284, 225}},  // odd differences round down
        {{0, 0, 200, 100}, 322, 161, {-61, -30}},     // larger: toward zero, not down
        {{-20, -10, 323, 161}, 322, 160, {-20, -10}}, // one pixel: nothing to halve
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentredOver(c.window, c.width, c.height), c.topLeft) << c.window.Width;
}
