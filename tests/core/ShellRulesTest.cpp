// Rules of the resident shell that need no window.

#include "core/shell/ShellRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snipcase {
namespace {

struct CaptionCase {
    const char* name;
    std::string selection;
    std::string expected;
};

void PrintTo(const CaptionCase& c, std::ostream* os) {
    *os << c.name;
}

class CopyCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CopyCaptionTest, CutsTrimsAndJoins) {
    EXPECT_EQ(CopyCaptionFromSelection(GetParam().selection), GetParam().expected);
}

const std::string k39(39, 'a');
const std::string k38(38, 'b');
// "漢" = 0x8A 0xBF; "日" = 0x93 0xFA, whose trail byte lies in the lead-byte range.
const std::string kKan = "\x8A\xBF";
const std::string kNichi = "\x93\xFA";

INSTANTIATE_TEST_SUITE_P(
    Table, CopyCaptionTest,
    ::testing::Values(
        CaptionCase{"Short", "subject", "subject"},
        CaptionCase{"Exactly40", std::string(40, 'x'), std::string(40, 'x')},
        CaptionCase{"FortyOne", std::string(41, 'x'), std::string(40, 'x') + "..."},
        CaptionCase{"TrimmedBeforeCounting", "  \t" + std::string(40, 'x') + " \r\n",
                    std::string(40, 'x')},
        // Byte 40 opens a double-byte character: the whole character stays.
        CaptionCase{"LeadByteAtForty", k39 + kKan + "zz", k39 + kKan + "..."},
        // Byte 40 is the trail of a character whose trail byte looks like a lead byte.
        CaptionCase{"TrailByteAtForty", k38 + kNichi + "zz", k38 + kNichi + "..."},
        // Tabs and line breaks go after the cut, so the result may be shorter than 40 bytes.
        CaptionCase{"MultiLine", "one\ttwo\r\nthree\rfour\nfive", "onetwothreefourfive"},
        CaptionCase{"LongMultiLine", std::string(20, 'x') + "\r\n" + std::string(30, 'y'),
                    std::string(20, 'x') + std::string(18, 'y') + "..."},
        CaptionCase{"Blank", " \t\r\n ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SubjectHistoryTest, KeepsFiveDistinctTrimmedSubjectsNewestLast) {
    std::vector<std::string> history;
    for (const char* subject : {" one ", "two", "", "  ", "one", "three", "four", "five"})
        AddToSubjectHistory(history, subject);
    EXPECT_EQ(history, (std::vector<std::string>{"one", "two", "three", "four", "five"}));
    AddToSubjectHistory(history, "six");
    EXPECT_EQ(history, (std::vector<std::string>{"two", "three", "four", "five", "six"}));
    AddToSubjectHistory(history, "Two"); // comparison is case-sensitive
    EXPECT_EQ(history, (std::vector<std::string>{"three", "four", "five", "six", "Two"}));
}

TEST(MissingCategoryMessageTest, DependsOnWhetherCategoriesExist) {
    EXPECT_EQ(MissingCategoryMessage(" \t", true), "分類を選択してください");
    EXPECT_EQ(MissingCategoryMessage("", false),
              "分類が作成されていません。[新たな分類を作成]で分類を作成してください");
    EXPECT_EQ(MissingCategoryMessage("memo", true), "");
}

TEST(TrayPictureTest, ContinuousModeWinsThenBusyThenClipboard) {
    EXPECT_EQ(ChooseTrayPicture(true, false, false), TrayPictureId::Continuous);
    EXPECT_EQ(ChooseTrayPicture(true, true, true), TrayPictureId::Continuous);
    EXPECT_EQ(ChooseTrayPicture(false, true, false), TrayPictureId::Idle);
    EXPECT_EQ(ChooseTrayPicture(false, true, true), TrayPictureId::IdleWithText);
    EXPECT_EQ(ChooseTrayPicture(false, false, true), TrayPictureId::Busy);
}

struct TrayCase {
    TrayMouse mouse;
    bool trayEnabled;
    bool singleClick;
    bool continuous;
    TrayAction expected;
};

TEST(TrayActionTest, FollowsClickModeBusyFlagAndContinuousMode) {
    using M = TrayMouse;
    using A = TrayAction;
    const TrayCase cases[] = {
        {M::LeftDown, true, true, false, A::ShowRegistrationWindow},
        {M::DoubleClick, true, true, false, A::None}, // the first press already opened it
        {M::LeftDown, true, false, false, A::None},
        {M::DoubleClick, true, false, false, A::ShowRegistrationWindow},
        {M::LeftDown, true, true, true, A::None},
        {M::DoubleClick, true, false, true, A::None},
        {M::RightDown, true, true, true, A::OpenMenu},
        {M::RightDown, true, false, false, A::OpenMenu},
        {M::LeftDown, false, true, false, A::None},
        {M::DoubleClick, false, false, false, A::None},
        {M::RightDown, false, true, false, A::None},
        {M::Other, true, true, false, A::None},
    };
    for (const TrayCase& c : cases) {
        EXPECT_EQ(DecideTrayAction(c.mouse, c.trayEnabled, c.singleClick, c.continuous), c.expected)
            << "mouse " << static_cast<int>(c.mouse) << " enabled " << c.trayEnabled << " single "
            << c.singleClick << " continuous " << c.continuous;
    }
}

TEST(ResidentMenuTest, ContinuousModeLeavesOnlyModeAndExitAndAMemoListBlocksViewAndMaintenance) {
    struct Case {
        bool continuous, listOpen;
        const char* caption;
        bool view, options, maintenance;
    };
    const Case cases[] = {
        {false, false, "連続メモ開始(&A)", true, true, true},
        {true, false, "連続メモ終了(&A)", false, false, false},
        {false, true, "連続メモ開始(&A)", false, true, false},
        {true, true, "連続メモ終了(&A)", false, false, false},
    };
    for (const Case& c : cases) {
        const ResidentMenuState state = ResidentMenuFor(c.continuous, c.listOpen);
        const std::string what = std::string("continuous ") + (c.continuous ? "on" : "off") +
                                 ", list " + (c.listOpen ? "open" : "closed");
        EXPECT_EQ(state.autoModeCaption, c.caption) << what;
        EXPECT_EQ(state.viewEnabled, c.view) << what;
        EXPECT_EQ(state.optionsEnabled, c.options) << what;
        EXPECT_EQ(state.maintenanceEnabled, c.maintenance) << what;
    }
}

TEST(SecondStartTest, HotKeyRulesOnlyWithTheIconInATrayAndTextElseTheMenu) {
    struct Case {
        bool inTray, hasText, modalOpen;
        SecondStartAction expected;
    };
    using enum SecondStartAction;
    const Case cases[] = {
        {true, true, false, ShowRegistrationWindow},
        {true, true, true, ShowRegistrationWindow}, // the hot key is served in every state
        {true, false, false, OpenMenu},
        {false, true, false, OpenMenu}, // no tray: the menu keeps View, Settings, Exit reachable
        {false, false, false, OpenMenu},
        {false, true, true, RaiseModalWindow},
        {true, false, true, RaiseModalWindow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideSecondStart(c.inTray, c.hasText, c.modalOpen), c.expected)
            << c.inTray << c.hasText << c.modalOpen;
}

TEST(NoTrayNoticeTest, OffersWhatTheSettingsAllowAndNamesTheKey) {
    EXPECT_EQ(ChooseNoTrayOffer(false, true), NoTrayOffer::SwitchOnHotKey);
    EXPECT_EQ(ChooseNoTrayOffer(true, true), NoTrayOffer::RetryHotKey);
    EXPECT_EQ(ChooseNoTrayOffer(false, false), NoTrayOffer::None);
    EXPECT_EQ(ChooseNoTrayOffer(true, false), NoTrayOffer::None);

    const std::string reach = "もう一度 Snipcase を起動すると";
    const std::string switchOn = NoTrayMessage(NoTrayOffer::SwitchOnHotKey, "Ctrl+Alt+C");
    const std::string retry = NoTrayMessage(NoTrayOffer::RetryHotKey, "Shift+Alt+7");
    const std::string none = NoTrayMessage(NoTrayOffer::None, "");
    for (const std::string& text : {switchOn, retry, none})
        EXPECT_NE(text.find(reach), std::string::npos) << text;
    EXPECT_NE(switchOn.find("ホットキー Ctrl+Alt+C を有効にしますか？"), std::string::npos);
    EXPECT_NE(retry.find("Shift+Alt+7 は他のプログラムが使っている"), std::string::npos);
    EXPECT_EQ(none.find("？"), std::string::npos) << "no question without a key to offer";
    EXPECT_NE(HotKeyRefusedMessage("Ctrl+Alt+C").find("Ctrl+Alt+C"), std::string::npos);
}

} // namespace
} // namespace snipcase
