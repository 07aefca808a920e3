#include "core/settings/HotKeyChange.h"

#include <gtest/gtest.h>

using namespace snipcase;

namespace {

HotKeyState On(char key, bool ctrl, bool shift, bool alt) {
    return {true, key, ctrl, shift, alt};
}
HotKeyState Off(char key, bool ctrl, bool shift, bool alt) {
    return {false, key, ctrl, shift, alt};
}

} // namespace

TEST(HotKeyChange, DecisionTable) {
    struct Case {
        const char* what;
        HotKeyState before, after;
        HotKeyChange expected;
    };
    const Case cases[] = {
        {"unchanged on", On('C', true, false, true), On('C', true, false, true),
         HotKeyChange::None},
        {"unchanged off", Off('C', true, false, true), Off('C', true, false, true),
         HotKeyChange::None},
        {"key changed while off", Off('C', true, false, true), Off('Q', false, true, false),
         HotKeyChange::None},
        {"switched on", Off('C', true, false, true), On('C', true, false, true), HotKeyChange::Add},
        {"switched on with a new key", Off('C', true, false, true), On('Q', true, true, false),
         HotKeyChange::Add},
        {"switched off", On('C', true, false, true), Off('C', true, false, true),
         HotKeyChange::Remove},
        {"switched off with a new key", On('C', true, false, true), Off('Z', false, true, false),
         HotKeyChange::Remove},
        {"key only", On('C', true, false, true), On('D', true, false, true), HotKeyChange::Replace},
        {"key case only", On('C', true, false, true), On('c', true, false, true),
         HotKeyChange::Replace},
        {"ctrl only", On('C', true, false, true), On('C', false, false, true),
         HotKeyChange::Replace},
        {"shift only", On('C', true, false, true), On('C', true, true, true),
         HotKeyChange::Replace},
        {"alt only", On('C', true, false, true), On('C', true, false, false),
         HotKeyChange::Replace},
    };
    for (const auto& c : cases) {
        const HotKeyChange got = DecideHotKeyChange(c.before, c.after);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << HotKeyChangeName(got);
    }
}
