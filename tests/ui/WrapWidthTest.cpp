// The wrap width an editor takes from its pixel geometry.

#include "ui/editor/WrapWidth.h"

#include <gtest/gtest.h>

#include <optional>

namespace snipcase {
namespace {

struct WrapCase {
    EditorGeometry geometry;
    std::optional<int> expected;
};

TEST(FitWrapWidthTest, ColumnsThatFitClampedTo20And250) {
    const WrapCase cases[] = {
        {{682, 3, 6, true, 16}, 110},  // (682 - 3 - 3 - 16) / 6
        {{682, 3, 6, false, 16}, 112}, // no vertical scroll bar: its extent is not taken off
        {{477, 3, 6, true, 14}, 76},
        {{100, 3, 6, true, 16}, 20},   // 12 columns fit: clamped up
        {{5000, 3, 6, true, 16}, 250}, // 826 columns fit: clamped down
        {{10, 3, 6, true, 16}, 20},    // negative room
        {{682, 3, 0, true, 16}, std::nullopt},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(FitWrapWidth(c.geometry), c.expected) << "width " << c.geometry.width;
}

} // namespace
} // namespace snipcase
